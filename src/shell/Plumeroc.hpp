#pragma once
// The root: the one object that owns every shared service for the life of the application
// (settings, scene control, sound, the background, the scene and shop panels, the physics
// world, the update layer). Others reach it as Plumeroc::_root.
//
// This header holds what the rest of the game reads; the making of the root, which needs every
// scene and overlay, is defined beside the executable in src/app (create()).

#include <box2d/box2d.h>

#include <functional>
#include <memory>

#include "runtime/Bitmap.hpp"
#include "runtime/CurrentInstance.hpp"
#include "runtime/DisplayObject.hpp"
#include "shell/GameConstants.hpp"

class ComInfo;
class GameSceneControl;
class SOUND;
class PurchaseShop;

class Plumeroc : public rt::Container {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Makes the root with the host container (the entry object) and builds everything in its
    // fixed order; returns with scene 0 running and the clock started. (A display object cannot
    // add itself to its host from inside its own constructor, so the steps after the field
    // objects run here, once the root is owned.)
    static std::shared_ptr<Plumeroc> create(rt::Container& host);
    // The field objects only; create() does the rest.
    Plumeroc(Key, rt::Container& host);
    ~Plumeroc() override;

    static Plumeroc* _root;

    // The title music "GAME_Intro" was started by a menu and not yet stopped by a run.
    bool IntroMusic = false;
    // 0-based level chosen on the level select.
    int gameLevel = 0;
    // Chooses the level both runs play (the level select and the driver choose here): a number
    // past the known levels plays the nearest one, with one line on stderr.
    void chooseLevel(int asked);
    // While true the per-tick physics step does nothing (a run's pause).
    bool worldPause = false;
    // The one physics world (owned by the root; bursts make their bodies in it).
    b2World* m_world = nullptr;
    rt::BitmapPtr bgBitmap;
    std::shared_ptr<SOUND> sounder;
    std::shared_ptr<PurchaseShop> purchaseShop;
    std::shared_ptr<ComInfo> comInfo;
    std::shared_ptr<GameSceneControl> gameSceneControl;
    // The update dialog layer, topmost (none until makeUpdateLayer is set).
    rt::DisplayObjectPtr updateLayer;

    // The last step of construction: makes the update dialog layer, adds it as the root's
    // topmost child, starts its check and returns it. Unset: the root has no update layer.
    static std::function<rt::DisplayObjectPtr(Plumeroc& root)> makeUpdateLayer;

    // The per-tick physics step (scene control's OnUpdate hook).
    void onEnter();

    rt::Container& scenePanel() const { return *gameFacePanel; }
    rt::Container& shopPanel() const { return *purchaseShopPanel; }

  private:
    void build(rt::Container& host);
    rt::ContainerPtr gameFacePanel;
    rt::ContainerPtr purchaseShopPanel;
    std::unique_ptr<b2World> world_;
    rt::CurrentInstance<Plumeroc> currentInstance_{_root, this};
    static constexpr double scale = game::kWorldScale;
};
