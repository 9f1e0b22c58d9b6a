// Layout: the shared recipe for placing a screen's or dialog's content in the 480 x 800 design space.
//
// How every screen and dialog of the game is built (write only the layout and the handlers in each class):
//  - Design space. Layouts are written in design points of a 480 x 800 portrait screen, origin bottom left. The
//    director's visible size is that design size on every screen (its view fits the design to the screen's shape,
//    sprig/ViewFit.h), so the factors sx = visible width / 480 and sy = visible height / 800 of
//    Layout::fromVisibleSize are 1; a dialog laid out on another design size (the daily reward's 640 x 960) gets
//    its own. A design point (x, y) is placed at (x * sx, y * sy) (Layout::at); pictures, menu items and labels are
//    scaled by sx and sy. Action distances are multiplied by the factors; jump heights are not. A scene's
//    background sprite fills the screen past the design (Sprite::setFillsScreen).
//  - Factories (ScreenFactory.h). A full screen has `create()` (null when its build step fails) and `scene()` (a
//    scene holding it); a dialog has `scene(opener, args...)`, which stores the opener and the arguments in the
//    layer before its build step runs and returns a scene node, empty when the build step failed.
//  - Screens and dialogs open through the navigator (Navigator.h), by id. Opening a dialog: the opener plays the
//    button sound where its design asks and pushes the dialog's id; the navigator makes its scene through the
//    registry (Registry.cpp), sets the node's anchor to (0.5, 0.5), runs the entrance the registration gives (the
//    Layout entrance makers below), adds it to the screen with z-order 10 under its id as tag, and switches off
//    the screen's controls the dialog holds. Closing (Navigator::pop) removes the node with cleanup, no animation,
//    and gives back what no other dialog still holds.
//  - A dialog that drops in is laid out above the screen by its drop distance; one that rises, below it.
//  - Pictures with words go through Layout::localised (the Chinese variant on a "zh" device).
//  - Numbers on the maps and dialogs are sprites cut from a one-row digit strip: digit d is the rectangle
//    (d * w, 0, w, h) of the strip's texture (DigitStrip, Layout::digitRect, Layout::addNumber).
#pragma once

#include <functional>
#include <string>

#include "sprig/Types.h"

namespace sprig {
class Action;
class Label;
class MenuItemImage;
class Node;
class Ref;
class Sprite;
class SpriteBatch;
class Texture;
}  // namespace sprig

namespace kelvo {

// A one-row strip of the digits 0 to 9, each cell w x h texture pixels.
struct DigitStrip {
    const char* file;
    float w;
    float h;
};
inline constexpr DigitStrip kDigitsLarge{"images/font2.png", 32, 43};  // dialogs, world map lives
inline constexpr DigitStrip kDigitsSmall{"images/font4.png", 19, 32};  // level icons

class Layout {
public:
    // Factors from the director's visible size.
    static Layout fromVisibleSize();
    // Factors for another design size (the daily reward dialog is laid out on 640 x 960).
    static Layout fromVisibleSize(float designWidth, float designHeight);
    Layout(float factorX, float factorY, float width, float height) : sx(factorX), sy(factorY), W(width), H(height) {}

    float sx;
    float sy;
    float W;  // visible width in points
    float H;  // visible height in points

    // A design point in points.
    sprig::Vec2 at(float x, float y) const { return {x * sx, y * sy}; }

    // The language-specific name of a picture that carries words.
    static std::string localised(const std::string& name);

    // A sprite of a picture at a position in points, anchored and scaled sx by sy (times `scale`), added to
    // `parent` with z-order z (and a tag when tag is not -1). Returns the sprite (owned by parent).
    sprig::Sprite* addSprite(sprig::Node* parent, const std::string& file, sprig::Vec2 pos, sprig::Vec2 anchor, int z,
                             int tag = -1, float scale = 1.0f) const;
    // The same for a picture with words: the file goes through localised().
    sprig::Sprite* addLocalisedSprite(sprig::Node* parent, const std::string& file, sprig::Vec2 pos, sprig::Vec2 anchor,
                                      int z, int tag = -1) const;

    // A sprite of a picture at design (x, y), anchored, scaled sx by sy, added to target with z-order 0 and no tag;
    // offX and offY (points) are added to the position (the level map's scroll offsets).
    void createSubSprite(sprig::Node* target, const std::string& file, float x, float y, float ax, float ay,
                         float offX = 0, float offY = 0) const;

    // An image menu item (normal and pressed picture) at a position in points, anchored, scaled sx by sy (times
    // `scale`), with its handler and tag. It is not added anywhere: the caller puts it into a menu.
    sprig::MenuItemImage* item(const std::string& normal, const std::string& pressed, sprig::Vec2 pos,
                               sprig::Vec2 anchor, std::function<void(sprig::Ref*)> handler, int tag = -1,
                               float scale = 1.0f) const;
    // The same with both pictures going through localised().
    sprig::MenuItemImage* localisedItem(const std::string& normal, const std::string& pressed, sprig::Vec2 pos,
                                        sprig::Vec2 anchor, std::function<void(sprig::Ref*)> handler,
                                        int tag = -1) const;
    // The close button every dialog uses: "images/gb.png" for both states.
    sprig::MenuItemImage* closeItem(sprig::Vec2 pos, sprig::Vec2 anchor,
                                    std::function<void(sprig::Ref*)> handler) const;

    // A TTF label in "Arial" of the given size, at a position in points, anchored, scaled sx by sy (times
    // `scale`), added to parent with z-order z.
    sprig::Label* addLabel(sprig::Node* parent, const std::string& text, float fontSize, sprig::Vec2 pos,
                           sprig::Vec2 anchor, int z, float scale = 1.0f) const;

    // Digit strips.
    static sprig::Rect digitRect(int digit, const DigitStrip& strip);
    // The sprite batch that holds a strip's texture, added to parent with z-order 0 and tag 0.
    static sprig::SpriteBatch* addStripHolder(sprig::Node* parent, const DigitStrip& strip);
    // A number drawn as digit sprites cut from the holder's texture: hundreds, tens, units with leading zeros
    // dropped, 30 design points apart and centred on design x `centreX`, at design y, anchor (0.5, 0.5), scaled
    // sx by sy, added to parent with z-order z.
    void addNumber(sprig::Node* parent, sprig::SpriteBatch* holder, const DigitStrip& strip, int number, float centreX,
                   float y, int z) const;

    // Entrance actions (distances D in design points).
    // drop: move to (0, -D * sy) in `step`, then one bounce of 10 points in `step`.
    sprig::Action* drop(float D, float step = 0.2f) const;
    // drop to an offset of the screen's centre: move to (0, -(H / 2 - k * sy)), then the bounce (item shop k 300,
    // coin notice k 220).
    sprig::Action* dropToCentre(float k, float step = 0.2f) const;
    // level-end drop: the drop with D = 710 and both steps lasting 2T = 0.48 s.
    sprig::Action* levelEndDrop() const;
    // drop by: move by (0, -D * sy) in 0.2, then the bounce.
    sprig::Action* dropBy(float D) const;
    // slide: move by (D * sx, 0) (a sequence of one).
    sprig::Action* slide(float D = 140.0f, float duration = 0.2f) const;
    // rise: move by (0, D * sy) (a sequence of one); item rise is rise(380, duration).
    sprig::Action* rise(float D = 330.0f, float duration = 0.2f) const;
    sprig::Action* itemRise(float duration) const { return rise(380.0f, duration); }
};

}  // namespace kelvo
