#pragma once
// The entry object: the top display container of the application. It creates the root.

#include <memory>

#include "runtime/DisplayObject.hpp"

class Plumeroc;

class Plumeroc_apk : public rt::Container {
  public:
    // Makes the entry object on the stage and the root inside it (scene 0 running, clock on).
    static std::shared_ptr<Plumeroc_apk> create(rt::Stage& stage);
    Plumeroc_apk();
    ~Plumeroc_apk() override;

    std::shared_ptr<Plumeroc> main;
};
