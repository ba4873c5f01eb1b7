#pragma once
// The headless driver's state object: one JSON value describing the game now. Subsystems add
// their own part with one line in registerStateProviders() (HeadlessState.cpp).

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class HeadlessState {
  public:
    using Provider = std::function<nlohmann::json()>;

    HeadlessState();
    // The whole state. Each call reports, under sound.started, the playbacks started since the
    // previous call of this builder.
    nlohmann::json build();

    // A named part of the state, built at every query (a later provider of a name replaces the
    // earlier one).
    static void addProvider(const std::string& key, Provider fn);
    static void removeProvider(const std::string& key);

    // Parts of the state, also used by tests.
    static nlohmann::json root();
    static nlohmann::json sound();
    static nlohmann::json controls();

  private:
    std::size_t seenPlaybacks_ = 0;
};
