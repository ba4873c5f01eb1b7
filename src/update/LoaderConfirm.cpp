#include "update/LoaderConfirm.hpp"

#include "runtime/FocusRing.hpp"
#include "update/DialogParts.hpp"
#include "update/VersionUpdater.hpp"

LoaderConfirm::LoaderConfirm(VersionUpdater* parent) : isParent(parent) {
    setName("loaderConfirm");
    setX(120);
    setY(60);
    bg = update_dialog::picture("IMA_Updater_Bg");
    addChild(bg);
    trueBtn = update_dialog::button(1, "trueBtn", 35, 150);
    rt::FocusRing::preferFocus(trueBtn);
    falseBtn = update_dialog::button(0, "falseBtn", 130, 150);
    addChild(trueBtn);
    addChild(falseBtn);
    VersionUpdater* layer = isParent;
    RadioBoxOptions yes, no;
    yes.btnF = [layer] {
        if (layer) layer->getNewVersion();
    };
    no.btnF = [layer] {
        if (layer) layer->outit();
    };
    btns_ = std::make_unique<RadioBox>(std::vector<RadioBox::Arg>{trueBtn, yes, falseBtn, no});
    removed_ = on(rt::events::REMOVED_FROM_STAGE, [this](rt::Event&) { onRemoved(); });
}

LoaderConfirm::~LoaderConfirm() = default;

void LoaderConfirm::onRemoved() {
    removed_.remove();  // once: the dialog may still be held after it is taken off
    if (bg) removeChild(*bg);
    update_dialog::release(bg);
    if (trueBtn) removeChild(*trueBtn);
    if (falseBtn) removeChild(*falseBtn);
    trueBtn.reset();
    falseBtn.reset();
    btns_.reset();
}
