#pragma once
// The display tree: objects with a transform, opacity and visibility, held by shared_ptr.
// A container owns its children; a child knows its parent by a plain pointer that the container
// clears when it removes the child.

#include <memory>
#include <string>
#include <vector>

#include "runtime/DisplayChanges.hpp"
#include "runtime/Event.hpp"
#include "runtime/Geometry.hpp"

namespace rt {

class Container;
class Stage;
class Picture;

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject();
    ~DisplayObject() override;

    double x() const { return x_; }
    void setX(double v) { setDrawn(x_, v); }
    double y() const { return y_; }
    void setY(double v) { setDrawn(y_, v); }
    double rotation() const { return rotation_; }  // degrees, clockwise
    void setRotation(double deg);                  // reads back normalised to (-180, 180]
    double scaleX() const { return scaleX_; }
    void setScaleX(double v) { setDrawn(scaleX_, v); }
    double scaleY() const { return scaleY_; }
    void setScaleY(double v) { setDrawn(scaleY_, v); }
    double alpha() const { return alpha_; }
    void setAlpha(double v) { setDrawn(alpha_, v); }
    bool visible() const { return visible_; }
    void setVisible(bool v) { setDrawn(visible_, v); }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Whether this object can become the target of pointer and touch input.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    Container* parent() const { return parent_; }
    // The stage this object is on, or nullptr.
    Stage* stage() const;
    bool onStage() const { return stage() != nullptr; }

    // Local transform (scale, then rotation, then translation) and the one to stage space.
    Matrix transform() const;
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;

    // Bounds of the drawn content in this object's own coordinates (children included).
    virtual Rect localBounds() const = 0;
    // Bounds in another object's coordinate space (nullptr: stage space).
    Rect getBounds(const DisplayObject* space) const;
    // Drawn size in the parent's coordinates (the transformed box).
    double width() const;
    double height() const;
    // Sets the drawn size by changing the scale (the local bounds stay as drawn).
    void setWidth(double w);
    void setHeight(double h);

    // Bounding boxes of both objects in stage space overlap (rotation grows a box).
    bool hitTestObject(const DisplayObject& other) const;
    // The stage point lies inside this object's bounding box in stage space.
    bool hitTestPoint(double stageX, double stageY) const;
    // Finer test used for input: the point hits drawn content (a bitmap's rectangle, a shape's
    // filled area bounds, a container's children).
    virtual bool hitsContent(double stageX, double stageY) const;

    // The pointer's last known position (pointer or touch input) in this object's coordinates.
    double mouseX() const;
    double mouseY() const;

    // Dragging with the pointer (used by the debug overlay): while dragging, pointer moves move
    // this object by the pointer's displacement.
    void startDrag();
    void stopDrag();

    // Display events bubble through the parents.
    bool dispatch(Event& event) override;

    // Delivers a broadcast event (enterFrame, activate, deactivate) to every display object that
    // listens for it, on the stage or not, in the order they started listening.
    static void broadcast(Event& event);

  protected:
    void listenersChanged(const std::string& type, bool nowListening) override;
    EventDispatcher* eventParent() const override;
    std::shared_ptr<void> keepAlive() override;

  private:
    friend class Container;
    friend class Stage;
    bool isStage_ = false;
    bool announcedOnStage_ = false;  // the last stage event it was sent was addedToStage
    // The object being dragged, if it is still alive.
    static DisplayObject* dragged();
    static Point& pointer();  // last pointer position in stage coordinates
    // Records that o is told it is now on (or off) the stage; false when it was told already.
    static bool announce(DisplayObject& o, bool nowOnStage);
    double x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    std::string name_;
    Container* parent_ = nullptr;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class Container : public DisplayObject {
  public:
    Container();
    ~Container() override;

    // Adding a child that has another parent moves it. Adding and removing send addedToStage /
    // removedFromStage to every object of the subtree when the stage membership changes.
    DisplayObject& addChild(DisplayObjectPtr child);
    DisplayObject& addChildAt(DisplayObjectPtr child, int index);
    // Removing an object that is not a child does nothing and returns nullptr.
    DisplayObjectPtr removeChild(const DisplayObject& child);
    DisplayObjectPtr removeChildAt(int index);
    void removeChildren();
    int getChildIndex(const DisplayObject& child) const;  // -1 when not a child
    void setChildIndex(const DisplayObject& child, int index);
    DisplayObjectPtr getChildAt(int index) const;  // nullptr out of range
    int numChildren() const { return static_cast<int>(children_.size()); }
    bool contains(const DisplayObject& obj) const;  // itself or a descendant
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    // false: no child becomes an input target; input over a child targets this container.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    Rect localBounds() const override;
    bool hitsContent(double stageX, double stageY) const override;

  private:
    static void notifySubtree(DisplayObject& root, const char* type, bool nowOnStage);
    static void forgetStageOf(DisplayObject& o);
    std::vector<DisplayObjectPtr> children_;
    bool mouseChildren_ = true;
};

using ContainerPtr = std::shared_ptr<Container>;

// Makes a display object of type T held by shared_ptr.
template <class T, class... A>
std::shared_ptr<T> make(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
}

}  // namespace rt
