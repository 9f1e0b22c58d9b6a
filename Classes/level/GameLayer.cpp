// GameLayer: the level layer's wiring: touches and buttons become commands of the level's play, whose events the
// board view and the HUD play; the outcome is stored and handed to the end-of-level dialogs.
#include "level/GameLayer.h"

#include "services/GameManager.h"
#include "level/BoardLooks.h"
#include "level/LevelMapInput.h"
#include "shell/Layout.h"
#include "shell/Navigator.h"
#include "rules/LevelTable.h"
#include "services/MusicHelper.h"
#include "shell/Tags.h"
#include "sprig/Menu.h"

#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Json.h"
#include "sprig/Log.h"
#include "sprig/Platform.h"
#include "sprig/Sprite.h"
#include "sprig/TouchDispatcher.h"

#include <algorithm>
#include <cstdlib>

namespace kelvo {
namespace {

constexpr const char* kRefreshItemKey = "refreshItem";
constexpr const char* kStepsKey = "boardSteps";
constexpr float kStepTime = static_cast<float>(LevelPlay::kStepTime);  // T

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Factory and build step

sprig::Scene* GameLayer::scene(int level) {
    sprig::Scene* scene = sprig::Scene::create();
    if (!LevelTable::isValidLevel(level)) {
        sprig::log("GameLayer: level %d is not a level (1-%d); level %d is opened", level, LevelTable::kLastLevel,
                   level < LevelTable::kFirstLevel ? LevelTable::kFirstLevel : LevelTable::kLastLevel);
        level = level < LevelTable::kFirstLevel ? LevelTable::kFirstLevel : LevelTable::kLastLevel;
    }
    auto* layer = new GameLayer();
    layer->_level = level;
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        layer->release();
    }
    return scene;
}

bool GameLayer::init() {
    // All board randomness of the level follows from this seed, so a fixed clock replays the same level.
    LevelSetup setup = tableSetup(_level, static_cast<long>(sprig::clock().now()));
    if (!sprig::Layer::init()) {
        return false;
    }
    setTouchEnabled(true);

    const sprig::Size visible = sprig::Director::getInstance().getVisibleSize();
    _sx = visible.width / 480.0f;
    _sy = visible.height / 800.0f;

    setup.startTime = now();
    GameManager* store = GameManager::instance();
    setup.held = {store->getItemNum(kItemExtraMoves), store->getItemNum(kItemBrush), store->getItemNum(kItemScissors)};

    _hud = std::make_unique<LevelHud>(this, _sx, _sy, kStepTime);
    _hud->build(setup.targets, 0, setup.moves,
                {[this](sprig::Ref* s) { menuMenuCallback(s); },
                 [this](sprig::Ref* s) { menuMenu_jiawubu_Callback(s); },
                 [this](sprig::Ref* s) { menuMenu_shuazi_Callback(s); },
                 [this](sprig::Ref* s) { menuMenu_jiandao_Callback(s); }});
    setControls({.mainMenu = dynamic_cast<sprig::Menu*>(getChildByTag(tags::kMainMenu)), .board = this});
    _view = std::make_unique<BoardView>(this, _sx, _sy, kStepTime);
    _view->addBatches();

    const std::string path = "map/" + std::to_string(_level) + ".tmx";
    auto warn = [&](const std::string& message) { sprig::log("%s: %s", path.c_str(), message.c_str()); };
    readLevelMap(path, setup, warn);

    // Pre-level boosters become special candies on plain cells; they are used up by this level. LevelPlay holds a
    // hand-edited count in the millions at what can have an effect, so it never keeps the level from opening.
    const GameManager::Boosters boosters = GameManager::instance()->takeBoosters();
    setup.lineBoosters = boosters.line;
    setup.colourBombBoosters = boosters.colourBomb;

    _play = std::make_unique<LevelPlay>(setup);
    _view->setFirstGid(setup.firstGid);
    _view->setGeometry(board::computeGeometry(_play->board()));
    _view->drawCells(_play->board());
    apply(_play->events());  // the candies, the boosters' specials, the first cascade's start
    MusicHelper::instance()->playBackgroundMusic(3);

    schedule([this](float dt) { refreshItem(dt); }, kRefreshItemKey);
    schedule([this](float) { apply(_play->advance(now())); }, kStepsKey);
    return true;
}

void GameLayer::registerWithTouchDispatcher() {
    sprig::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, 0, false);
}

double GameLayer::now() const { return sprig::clock().gameTime(); }

void GameLayer::apply(const std::vector<LevelEvent>& events) {
    _eventLog.add(events);
    for (const LevelEvent& e : events) {
        switch (e.kind) {
        case LevelEventKind::Score:
            _hud->scoreChanged(e.total);
            break;
        case LevelEventKind::Moves:
            _hud->movesChanged(e.total);
            break;
        case LevelEventKind::Outcome:
            storeOutcome(e.value);
            break;
        case LevelEventKind::ItemPressed:
            MusicHelper::instance()->playEffect(looks::kSoundButton);
            break;
        case LevelEventKind::ToolChosen:
            if (e.value == 0) {
                _hud->clearItemTip();
            } else {
                _hud->showItemTip(e.value);
            }
            break;
        case LevelEventKind::ItemSpent:
            GameManager::instance()->spendItem(e.value);  // one commit, counted against the stored count
            break;
        case LevelEventKind::ItemOffered:
            break;  // the command's caller opens the offer where it belongs
        case LevelEventKind::Continued:
            // Play goes on: the board and the HUD take touches again.
            Navigator::releaseScreen(this, control::kMainMenu | control::kBoard);
            break;
        default:
            _view->apply(e);
            break;
        }
    }
    _hud->flushScore();
}

// ---------------------------------------------------------------------------------------------------------------
// Coordinates and touches

sprig::Vec2 GameLayer::getTilePoint(int x, int y) const { return _view->tilePoint(x, y); }

TilePostion GameLayer::getTilePostion(sprig::Vec2 point) const { return _view->tilePostion(point); }

bool GameLayer::onTouchBegan(sprig::Touch* touch) {
    const sprig::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (_play->busy() || !board::isOnBoard(_view->geometry(), point.x, point.y, _sx, _sy)) {
        _touchDone = 1;
        return false;
    }
    if (isTool(_play->selectedItem())) {
        useSelectedItem(point);
        return false;
    }
    _touchStart = getTilePostion(point);
    _touchDone = 0;
    return true;
}

void GameLayer::onTouchMoved(sprig::Touch* touch) {
    if (_touchDone == 1) {
        return;
    }
    const sprig::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (!board::isOnBoard(_view->geometry(), point.x, point.y, _sx, _sy)) {
        _touchDone = 1;
        return;
    }
    const TilePostion c = getTilePostion(point);
    const int dx = std::abs(c.x - _touchStart.x);
    const int dy = std::abs(c.y - _touchStart.y);
    if ((dx == 0 && dy == 1) || (dx == 1 && dy == 0)) {
        moveTile(_touchStart, c);
        _touchDone = 1;
    }
}

void GameLayer::onTouchEnded(sprig::Touch* /*touch*/) {}

void GameLayer::moveTile(TilePostion a, TilePostion b) { apply(_play->swap(now(), a, b)); }

// ---------------------------------------------------------------------------------------------------------------
// Items

namespace {

// The item a command offered for want of it, if any.
std::optional<int> offeredItem(const std::vector<LevelEvent>& events) {
    for (const LevelEvent& e : events) {
        if (e.kind == LevelEventKind::ItemOffered) {
            return e.value;
        }
    }
    return std::nullopt;
}

}  // namespace

void GameLayer::syncHeldItems() {
    GameManager* gm = GameManager::instance();
    for (int id : {kItemExtraMoves, kItemBrush, kItemScissors}) {
        _play->setHeld(id, gm->getItemNum(id));
    }
}

void GameLayer::useSelectedItem(sprig::Vec2 point) {
    // A point on the board rectangle's right or top edge lies outside the grid: a hole, which takes no tool.
    const std::optional<TilePostion> cell =
        board::cellUnder(_play->board(), _view->geometry(), point.x, point.y, _sx, _sy);
    if (!cell) {
        return;
    }
    syncHeldItems();
    apply(_play->useTool(now(), *cell));
}

void GameLayer::pressItem(int id) {
    syncHeldItems();
    const std::vector<LevelEvent>& events = _play->pressItem(now(), id);
    apply(events);
    if (const std::optional<int> offered = offeredItem(events)) {
        openItemPurchase(*offered);
    }
}

bool GameLayer::continueLevel() {
    syncHeldItems();
    const std::vector<LevelEvent>& events = _play->continueWithExtraMoves(now());
    apply(events);
    return !offeredItem(events).has_value();
}

void GameLayer::openItemPurchase(int id) {
    Navigator::push(this, DialogId::BuyItem, {.item = id, .entranceTime = 2 * kStepTime});
}

void GameLayer::menuMenu_jiawubu_Callback(sprig::Ref* /*sender*/) { pressItem(kItemExtraMoves); }

void GameLayer::menuMenu_shuazi_Callback(sprig::Ref* /*sender*/) { pressItem(kItemBrush); }

void GameLayer::menuMenu_jiandao_Callback(sprig::Ref* /*sender*/) { pressItem(kItemScissors); }

void GameLayer::refreshItem(float /*dt*/) { _hud->refreshItemCounts(); }

void GameLayer::menuMenuCallback(sprig::Ref* /*sender*/) {
    // After a switch in the side menu the HUD menu is on again and is served before the corner button over
    // this one: a press then closes the side menu rather than stacking a second one.
    if (Navigator::dismiss(this, DialogId::SideMenu)) return;
    if (isInEffect() || isGameOver()) {
        return;
    }
    MusicHelper::instance()->playEffect(1);
    GameManager::instance()->keepLevelProgress(_level, getCurScore());
    Navigator::push(this, DialogId::SideMenu, {.level = _level, .entranceTime = kStepTime});  // slides in over T
}

// ---------------------------------------------------------------------------------------------------------------
// Score, moves and the end of the level

void GameLayer::updateCurScore(int delta) { apply(_play->addScore(now(), delta)); }

void GameLayer::updateLastCanMoveCount(int delta) { apply(_play->addMoves(now(), delta)); }

void GameLayer::checkGameOver() { apply(_play->checkLevelOver(now())); }

void GameLayer::setGameOver(bool over) { apply(_play->setLevelOver(now(), over)); }

void GameLayer::storeOutcome(int stars) {
    GameManager::instance()->applyLevelOutcome(_level, getCurScore(), stars);
    showLevelEndBanner(stars > 0);
}

void GameLayer::showLevelEndBanner(bool passed) {
    MusicHelper::instance()->playEffect(passed ? 4 : 5);
    // No more swaps, tool uses or HUD buttons once the outcome is stored: with no moves left they would cost
    // nothing and change a score that has already been written. The failed dialog's continue gives them back.
    Navigator::holdScreen(this, control::kMainMenu | control::kBoard);
    // The board is not locked under the side menu, so the last move may have been made with it open, or its
    // exit taken while that move's cascade ran: both go now, or the quit's end button would lay a failed dialog
    // (and take a life) over the level's result.
    Navigator::popAll(this, DialogId::SideMenu);
    Navigator::popAll(this, DialogId::QuitLevel);
    const sprig::Size visible = sprig::Director::getInstance().getVisibleSize();
    const Layout l(_sx, _sy, visible.width, visible.height);
    sprig::Sprite* banner = l.addLocalisedSprite(this, passed ? "images/levelcomplete.png" : "images/levelfailed.png",
                                                 {l.W / 2, l.H}, {0.5f, 0.5f}, 2);
    (passed ? _passedBanner : _failedBanner) = banner;
    const float T = kStepTime;
    banner->runAction(sprig::Sequence::create({
        sprig::MoveTo::create(2 * T, {l.W / 2, l.H / 2}),
        sprig::DelayTime::create(T),
        sprig::JumpBy::create(2 * T, {0, 0}, 10, 1),
        sprig::DelayTime::create(T),
        sprig::CallFunc::create([this, passed] { openLevelEndDialog(passed); }),
    }));
}

void GameLayer::openLevelEndDialog(bool passed) {
    sprig::Sprite*& banner = passed ? _passedBanner : _failedBanner;
    if (banner != nullptr) {
        // Called from the banner's own action: the banner lives on until the frame ends.
        banner->retain();
        banner->autorelease();
        banner->removeFromParentAndCleanup(true);
        banner = nullptr;
    }
    Navigator::push(this, passed ? DialogId::LevelPassed : DialogId::LevelFailed, {.level = _level});
}

// ---------------------------------------------------------------------------------------------------------------
// Dump

void GameLayer::describe(sprig::JsonWriter& out) const {
    sprig::Layer::describe(out);
    if (!_play) {
        return;
    }
    auto grid = [&](const board::Grid& g) {
        out.beginArray();
        for (const auto& column : g) {
            out.beginArray();
            for (int v : column) {
                out.value(v);
            }
            out.endArray();
        }
        out.endArray();
    };
    const LevelPlay& p = *_play;
    out.key("board").beginObject();
    out.field("level", _level);
    out.field("moves", p.movesLeft());
    out.field("score", p.score());
    out.field("busy", p.busy());
    out.field("level_over", p.levelOver());
    out.field("selected_item", p.selectedItem());
    out.field("chains", p.runningChains());
    out.key("hint");
    if (p.shownHint()) {
        out.beginArray();
        for (TilePostion c : *p.shownHint()) {
            out.beginArray().value(c.x).value(c.y).endArray();
        }
        out.endArray();
    } else {
        out.null();
    }
    out.field("no_move_notice", p.noMoveNotice());
    out.key("cells");
    grid(p.board().cell);
    out.key("candies");
    grid(p.board().candy);
    out.endObject();
}

}  // namespace kelvo
