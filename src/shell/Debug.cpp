#include "shell/Debug.hpp"

std::string Debug::temp;
std::weak_ptr<rt::Container> Debug::container_;
std::shared_ptr<rt::TextField> Debug::field_;
int Debug::count_ = 0;
std::string Debug::log_;
std::string Debug::prefix_;
rt::ScopedConnection Debug::down_;
rt::ScopedConnection Debug::up_;

void Debug::initDebug(const rt::ContainerPtr& container) {
    // Detaching first means a second call leaves no old field or drag listeners behind, and
    // numbering starts again at 1.
    detach();
    if (!container) return;
    container_ = container;
    field_ = std::make_shared<rt::TextField>();
    field_->setMouseEnabled(false);
    field_->setBorder(true);
    field_->setBorderColor(0xFF0000);
    container->addChild(field_);
    rt::Container* c = container.get();
    down_ = container->on(rt::events::MOUSE_DOWN, [c](rt::Event&) { c->startDrag(); });
    up_ = container->on(rt::events::MOUSE_UP, [c](rt::Event&) { c->stopDrag(); });
}

// The overlay leaves its container, which lives on.
void Debug::detach() {
    down_.remove();
    up_.remove();
    if (auto c = container_.lock(); c && field_) c->removeChild(*field_);
    container_.reset();
    field_.reset();
    count_ = 0;
    log_.clear();
    prefix_.clear();
}

std::string Debug::numbered(const std::string& text) {
    return "<font color='0xeeeeee'>" + std::to_string(count_) + ".</font>" + text + "\n";
}

void Debug::show() {
    if (!field_) return;
    field_->setHtmlText(log_);
    field_->setFieldSize(field_->textWidth() + 10, field_->textHeight() + 10);
}

void Debug::writeLine(const std::string& text) {
    if (!attached()) return;
    ++count_;
    log_ += numbered(text);
    show();
    prefix_.clear();
}

void Debug::writeSingle(const std::string& text) {
    if (!attached()) return;
    // An empty log gives an empty prefix, which cannot mark an open run: the next single write
    // opens a new one (a quirk kept on purpose).
    if (prefix_.empty()) {
        prefix_ = log_;
        ++count_;
    }
    log_ = prefix_ + numbered(text);
    show();
}
