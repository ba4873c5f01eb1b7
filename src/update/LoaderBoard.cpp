#include "update/LoaderBoard.hpp"

#include <algorithm>
#include <cmath>

#include "update/DialogParts.hpp"
#include "update/VersionUpdater.hpp"

LoaderBoard::LoaderBoard(VersionUpdater* parent) : isParent(parent) {
    setName("loaderBoard");
    setX(90);
    setY(135);
    bg = update_dialog::picture("IMA_Updater_Loader_Bg");
    addChild(bg);
    barLoader = rt::make<rt::Shape>();
    barLoader->setName("barLoader");
    barLoader->setX(28);
    barLoader->setY(18);
    addChild(barLoader);
    cancelBtn = update_dialog::button(2, "cancelBtn", 215, 12);
    addChild(cancelBtn);
    // The callback copies this pointer instead of capturing the board, so it reads no board member
    // when it runs.
    VersionUpdater* layer = isParent;
    RadioBoxOptions cancel;
    cancel.btnF = [layer] {
        if (layer) layer->cancelNewVersion();
    };
    btns_ = std::make_unique<RadioBox>(std::vector<RadioBox::Arg>{cancelBtn, cancel});
    removed_ = on(rt::events::REMOVED_FROM_STAGE, [this](rt::Event&) { onRemoved(); });
}

LoaderBoard::~LoaderBoard() = default;

void LoaderBoard::setPer(double r) {
    percent = r;
    if (!barLoader) return;
    // A share that is not finite, such as 0/0, draws an empty bar; 0.5 draws 89 pixels and 1.2
    // stops at 178.
    double shown = std::isfinite(r) ? std::clamp(r, 0.0, 1.0) : 0.0;
    auto& g = barLoader->graphics();
    g.clear();
    g.beginFill(0xFFFFFF, 1.0);
    g.drawRect(0, 0, loaderBarW * shown, 14);
    g.endFill();
}

void LoaderBoard::onRemoved() {
    removed_.remove();  // once: the dialog may still be held after it is taken off
    if (bg) removeChild(*bg);
    update_dialog::release(bg);
    if (barLoader) {
        barLoader->graphics().clear();
        removeChild(*barLoader);
        barLoader.reset();
    }
    if (cancelBtn) removeChild(*cancelBtn);
    cancelBtn.reset();
    btns_.reset();
}
