// DialogLayer: base of every dialog: its design factors and opener, and the shared open and close steps.
#include "dialogs/DialogLayer.h"

#include "shell/Tags.h"
#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Menu.h"

namespace kelvo {

void DialogLayer::open(sprig::Node* opener, sprig::Node* dialog, int tag, sprig::Action* entrance, bool centreAnchor) {
    if (opener == nullptr || dialog == nullptr) return;
    if (centreAnchor) dialog->setAnchorPoint({0.5f, 0.5f});
    if (entrance != nullptr) dialog->runAction(entrance);
    opener->addChild(dialog, tags::kDialogZ, tag);
}

void DialogLayer::close(sprig::Node* opener, int tag) {
    if (opener == nullptr) return;
    sprig::Node* dialog = opener->getChildByTag(tag);
    if (dialog == nullptr) return;
    // The caller is often a handler inside this dialog: keep the node alive until the frame ends.
    dialog->retain();
    dialog->autorelease();
    opener->removeChild(dialog, true);
}

void DialogLayer::closeSelf(int tag) {
    if (opener == nullptr) return;
    sprig::Node* holder = getParent();
    if (holder != nullptr && holder->getParent() == opener && holder->getTag() == tag) {
        holder->retain();
        holder->autorelease();
        opener->removeChild(holder, true);
        return;
    }
    close(opener, tag);
}

void DialogLayer::setMenuEnabled(sprig::Node* owner, int tag, bool enabled) {
    if (owner == nullptr) return;
    if (auto* menu = dynamic_cast<sprig::Menu*>(owner->getChildByTag(tag))) menu->setEnabled(enabled);
}

sprig::Menu* DialogLayer::levelIconMenu(sprig::Node* worldMap) {
    if (worldMap == nullptr) return nullptr;
    sprig::Node* map = worldMap->getChildByTag(tags::kLevelMap);
    sprig::Node* inner = map != nullptr ? map->getChildByTag(tags::kLevelMapInner) : nullptr;
    sprig::Node* menu = inner != nullptr ? inner->getChildByTag(tags::kLevelIconMenu) : nullptr;
    return dynamic_cast<sprig::Menu*>(menu);
}

void DialogLayer::setLevelIconMenuEnabled(sprig::Node* worldMap, bool enabled) {
    if (sprig::Menu* menu = levelIconMenu(worldMap)) menu->setEnabled(enabled);
}

void DialogLayer::setLevelMapTouchEnabled(sprig::Node* worldMap, bool enabled) {
    if (worldMap == nullptr) return;
    if (auto* map = dynamic_cast<sprig::Layer*>(worldMap->getChildByTag(tags::kLevelMap)))
        map->setTouchEnabled(enabled);
}

bool DialogLayer::initDialog() {
    if (!sprig::Layer::init()) return false;
    const Layout l = Layout::fromVisibleSize();
    sx = l.sx;
    sy = l.sy;
    return true;
}

Layout DialogLayer::layout() const {
    const sprig::Size size = sprig::Director::getInstance().getVisibleSize();
    return Layout(sx, sy, size.width, size.height);
}

}  // namespace kelvo
