#include "app/Plumeroc_apk.hpp"

#include "runtime/Stage.hpp"
#include "shell/Plumeroc.hpp"

Plumeroc_apk::Plumeroc_apk() { setName("Plumeroc_apk"); }

Plumeroc_apk::~Plumeroc_apk() = default;

std::shared_ptr<Plumeroc_apk> Plumeroc_apk::create(rt::Stage& stage) {
    auto apk = rt::make<Plumeroc_apk>();
    // The stage is always anchored top-left and stretched to the whole window (exact fit) by
    // the runtime's backends, so there is nothing to set up here.
    stage.addChild(apk);
    apk->main = Plumeroc::create(*apk);
    return apk;
}
