// GameLayer: the level layer; the rules come from BoardRules, this file turns them into sprites and timed steps.
#include "GameLayer.h"

#include "BuyItemLayer.h"
#include "DialogLayer.h"
#include "GameManager.h"
#include "GamePassErrorLayer.h"
#include "GamePassOKLayer.h"
#include "Layout.h"
#include "LeftDownMenuLayer.h"
#include "LeftMenuLayer.h"
#include "LevelTable.h"
#include "MusicHelper.h"
#include "PlayRules.h"
#include "Tags.h"

#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Json.h"
#include "sprig/Label.h"
#include "sprig/Menu.h"
#include "sprig/Log.h"
#include "sprig/ParticleSystem.h"
#include "sprig/ProgressBar.h"
#include "sprig/Platform.h"
#include "sprig/Sprite.h"
#include "sprig/TmxMap.h"
#include "sprig/TouchDispatcher.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kelvo {
namespace {

// The first two keys label queued entries in _steps, so a swap can cancel the move check and the
// hint without touching chain steps, which are queued without a key. The last two name the
// callbacks that init() hands to schedule().
constexpr const char* kCheckMovesKey = "checkAllTileCanMoveAndDoEffect";
constexpr const char* kHintKey = "findFirstTileCanMoveAndDoEffect";
constexpr const char* kRefreshItemKey = "refreshItem";
constexpr const char* kStepsKey = "boardSteps";
// Steps due within this much of the present run now (game time is a sum of equal frame steps).
constexpr double kStepSlack = 1e-6;
constexpr float kCell = static_cast<float>(board::kCellPoints);
// Tiles are added at z 1 and candies at z 2, so 3 keeps particles, score pictures, hint frames and
// the tool marker drawn above the candies.
constexpr int kZBoardEffect = 3;

// Turns a signed cell coordinate into an array index without a range check: -1 would become the
// largest std::size_t. Coordinates that come from a touch or a blast have to pass an in-map test
// before they get here.
std::size_t ix(int v)
{
    return static_cast<std::size_t>(v);
}

// The attribute lets the compiler check the arguments against the format string. vsnprintf cuts
// the result at 127 characters plus the terminator, so this suits short resource paths, not free
// text.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* fmt, ...)
{
    char buf[128];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// Removes a node from its parent once the actions before it in a sequence have run.
sprig::Action* removeSelf()
{
    return sprig::CallFuncN::create([](sprig::Node* node) { node->removeFromParent(); });
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Factory and build step

sprig::Scene* GameLayer::scene(int level)
{
    sprig::Scene* scene = sprig::Scene::create();
    if (!LevelTable::isValidLevel(level)) {
        sprig::log("GameLayer: level %d is not a level (1-%d); level %d is opened", level, LevelTable::kLastLevel,
                   level < LevelTable::kFirstLevel ? LevelTable::kFirstLevel : LevelTable::kLastLevel);
        level = level < LevelTable::kFirstLevel ? LevelTable::kFirstLevel : LevelTable::kLastLevel;
    }
    // The level fields have to be set before init(): it builds the HUD from _level and
    // _lastCanMoveCount, and the board loader reads _board.firstGid before it replaces _board.
    auto* layer = new GameLayer();
    layer->_level = level;
    layer->_lastCanMoveCount = LevelTable::moveBudget(level);
    layer->_levelMode = LevelTable::levelMode(level);
    layer->_board.firstGid = LevelTable::firstCandyGid(level);
    // The new layer starts with one reference owned here. On success autorelease() gives that up
    // and the scene keeps the layer as a child; on failure release() drops it and the caller gets
    // a scene without a level layer.
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        layer->release();
    }
    return scene;
}

bool GameLayer::init()
{
    // All board randomness of the level follows from this seed, so a fixed clock replays the same level.
    srand48(static_cast<long>(sprig::clock().now()));
    if (!sprig::Layer::init()) {
        return false;
    }
    setTouchEnabled(true);

    const sprig::Size visible = sprig::Director::getInstance().getVisibleSize();
    // Positions are laid out for a 480 x 800 screen and stretched separately per axis. A visible
    // size of 960 x 1200 gives _sx = 2 and _sy = 1.5, so pictures may change their proportions.
    _sx = visible.width / 480.0f;
    _sy = visible.height / 800.0f;

    buildHud();

    // Tiles and candies are added to the layer itself, not to these batches; the create methods
    // only borrow the batches' textures.
    _tileBatch = sprig::SpriteBatch::create("map/dx.png");
    _candyBatch = sprig::SpriteBatch::create("map/candy.png");
    addChild(_tileBatch, 0);
    addChild(_candyBatch, 0);

    // The board and its geometry must exist before sprites are made, because each sprite is placed
    // through _geometry. The boosters below in turn need the finished board and sprites, as they
    // replace candies already shown.
    generateGameMapInfor();
    showGameMainArea();
    MusicHelper::instance()->playBackgroundMusic(3);

    // Pre-level boosters become special candies on plain cells; they are used up by this level.
    // Each booster turns one plain candy, so no more than the board's cells can have any effect: a hand-edited
    // count in the millions must not keep the level from opening.
    GameManager* gm = GameManager::instance();
    constexpr int kMostBoosters = board::kSize * board::kSize;
    const int lineBoosters = std::min(gm->getItemNum(kItemLineBooster), kMostBoosters);
    const int colourBombBoosters = std::min(gm->getItemNum(kItemColourBombBooster), kMostBoosters);
    for (int i = 0; i < lineBoosters; ++i) {
        // r is 0, 1 or 2, so each line booster becomes one of three consecutive kinds starting at
        // CandyTile_XLine.
        const int r = static_cast<int>(lrand48() % 3);
        randomCreateSpecialTile(CandyTile_XLine + r);
    }
    for (int i = 0; i < colourBombBoosters; ++i) {
        randomCreateSpecialTile(CandyTile_AllBomb);
    }
    // Both counts go to zero whatever number was placed, so boosters that found no plain candy are
    // spent as well.
    gm->setItemNum(kItemLineBooster, 0);
    gm->setItemNum(kItemColourBombBooster, 0);

    schedule([this](float dt) { refreshItem(dt); }, kRefreshItemKey);
    // This callback drives the whole timed queue: at() only stores a step, and nothing stored runs
    // until runDueSteps() is called from here.
    schedule([this](float) { runDueSteps(); }, kStepsKey);
    startGame();
    return true;
}

void GameLayer::registerWithTouchDispatcher()
{
    sprig::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, 0, false);
}

// Wraps lrand48 for the board rules. The picture and effect variants in this class draw from the
// same sequence, so adding, removing or reordering any lrand48() call changes which candies come
// later for a given seed.
board::RandomSource GameLayer::random()
{
    return [] { return lrand48(); };
}

// _stepCount gives each step a rising arrival number, which runDueSteps() uses to order steps of
// the same moment. The due time is absolute game time, not a delay, so callers add their offset to
// stepBase().
void GameLayer::at(double due, std::function<void()> step, std::string key)
{
    _steps.push_back({due, _stepCount++, std::move(step), std::move(key)});
}

// A running step has already left the queue, so a step may cancel its own key without destroying
// the function being executed.
void GameLayer::cancelSteps(const std::string& key)
{
    std::erase_if(_steps, [&](const TimedStep& step) { return step.key == key; });
}

// Returns false while the last step with this key is itself running, because steps are taken out
// of the queue before they are run.
bool GameLayer::hasSteps(const std::string& key) const
{
    return std::any_of(_steps.begin(), _steps.end(), [&](const TimedStep& step) { return step.key == key; });
}

void GameLayer::armMoveChecks()
{
    // The no-move check 1 s and the hint 10 s after play (re)starts, reckoned in game time like the chains.
    const double t0 = stepBase();
    // Old entries go first, so arming again restarts both delays instead of leaving two checks or
    // two hints queued.
    cancelSteps(kCheckMovesKey);
    cancelSteps(kHintKey);
    at(t0 + 1.0, [this] { checkAllTileCanMoveAndDoEffect(1.0f); }, kCheckMovesKey);
    at(t0 + 10.0, [this] { findFirstTileCanMoveAndDoEffect(10.0f); }, kHintKey);
}

// Inside a step this is the time the step was due, elsewhere the current game time. If a step due
// at 2.00 runs in a frame at 2.03, a follow-up at stepBase() + 0.5 is due at 2.50, not 2.53.
double GameLayer::stepBase() const
{
    return _runningDue.value_or(sprig::clock().gameTime());
}

void GameLayer::runDueSteps()
{
    // Each step runs at the first frame that reaches its due time, in order of due time and then of arrival.
    // A step's follow-ups are reckoned from its due time, not from the frame it ran in, so a chain of turns
    // keeps the exact timeline however the frames fall.
    const double now = sprig::clock().gameTime();
    // The queue is searched anew on each pass because a step may add or cancel entries, which
    // invalidates iterators. It also means that after a long frame a follow-up that is already due
    // runs in this same call, after any earlier ones.
    for (;;) {
        // Dues that differ only by rounding (t + 5T against t + T + 4T) count as one moment.
        auto next = std::min_element(_steps.begin(), _steps.end(),
                                     [](const TimedStep& x, const TimedStep& y) { return x.due < y.due; });
        if (next == _steps.end() || next->due > now + kStepSlack) {
            return;
        }
        // The earliest due time fixes the moment; among the steps within kStepSlack of it the
        // lowest arrival number wins. With steps due at 3.0 (order 9) and 3.0000001 (order 4), the
        // second one runs first.
        const double moment = next->due;
        for (auto it = _steps.begin(); it != _steps.end(); ++it) {
            if (it->due <= moment + kStepSlack && it->order < next->order) {
                next = it;
            }
        }
        // The step is moved out and erased before it runs: its function may push to _steps, and a
        // reallocation would otherwise pull the running function away from under itself.
        TimedStep step = std::move(*next);
        _steps.erase(next);
        // Set only for the duration of the call, so stepBase() returns to the clock for code that
        // runs from touches or buttons.
        _runningDue = step.due;
        step.run();
        _runningDue.reset();
    }
}

void GameLayer::cleanTileAt(double due, TilePostion p)
{
    // The cell rides along as a counted object, as a delayed call-back's data would.
    sprig::RefPtr<TilePostionPointer> data(TilePostionPointer::create(p));
    // Only the cell is fixed now. Which candies go is planned when the step runs, against the
    // board as it stands then. The captured RefPtr keeps the data object alive until the step is
    // discarded.
    at(due, [this, data] { cleanTile(this, data.get()); });
}

void GameLayer::generateGameMapInfor()
{
    const std::string path = formatted("map/%d.tmx", _level);
    const int first = getCandyFirstGid();
    auto warn = [&](const std::string& message) { sprig::log("%s: %s", path.c_str(), message.c_str()); };

    const std::optional<sprig::TmxMap> map = sprig::TmxMap::load(path);
    const sprig::TmxLayer* title = map ? map->layer("title") : nullptr;
    // A map that fails to load and a map without a "title" layer end in the same fallback, so the
    // level opens either way; the two differ only in what is logged.
    if (title == nullptr) {
        if (map) {
            warn("no \"title\" layer");
        }
        warn("the level is played on a full 9x9 board of random candies");
        _board = board::fullRandomBoard(first, random());
    } else {
        // The wrapper reads cells through a pointer into map, so map has to outlive the
        // boardFromMap() call below. The "candy" layer is optional and is passed as nullopt when
        // absent.
        auto layerOf = [](const sprig::TmxLayer* l) {
            return board::MapLayer{l->width(), l->height(),
                                   [l](int x, int y) { return static_cast<int>(l->gidAt(x, y)); }};
        };
        const sprig::TmxLayer* candy = map->layer("candy");
        _board = board::boardFromMap(layerOf(title), candy ? std::optional(layerOf(candy)) : std::nullopt, first,
                                     random(), warn);
    }
    // Recomputed for the board just loaded. Every conversion between points and cells uses
    // _geometry, so this must come before the first getTilePoint().
    _geometry = board::computeGeometry(_board);
}

// Cells holding 0 are gaps in the board and get neither tile nor candy. The candy pass may draw
// random colours for cells the map left empty, so its row by row order decides which cell gets
// which draw and has to stay fixed for a replay.
void GameLayer::showGameMainArea()
{
    for (int y = 0; y < board::kSize; ++y) {
        for (int x = 0; x < board::kSize; ++x) {
            if (_board.cell[ix(x)][ix(y)] != 0) {
                createTitleSpriteByPosition(x, y);
            }
        }
    }
    for (int y = 0; y < board::kSize; ++y) {
        for (int x = 0; x < board::kSize; ++x) {
            if (_board.cell[ix(x)][ix(y)] != 0) {
                createCandySpriteByPosition(x, y);
            }
        }
    }
}

void GameLayer::createTitleSpriteByPosition(int x, int y)
{
    sprig::Texture* texture = _tileBatch ? _tileBatch->getTexture() : nullptr;
    // Without a texture a blank sprite stands in, so the array entry is still filled.
    sprig::Sprite* sprite = texture ? sprig::Sprite::createWithTexture(texture, sprig::Rect{0, 0, kCell, kCell})
                                    : sprig::Sprite::create();
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(getTilePoint(x, y));
    sprite->setScaleX(_sx);
    sprite->setScaleY(_sy);
    addChild(sprite, 1);
    _tileSprites[ix(x)][ix(y)] = sprite;
}

// Makes the sprite for whatever the grid holds at the cell and stores it in _candySprites. The
// slot is simply overwritten, so a caller must take the old sprite off the layer first; otherwise
// that sprite would stay visible with nothing pointing to it.
void GameLayer::createCandySpriteByPosition(int x, int y)
{
    // Taken by reference, so a colour drawn for an empty cell is written back to the board and
    // grid and picture agree.
    int& gid = _board.candy[ix(x)][ix(y)];
    if (gid == board::kEmpty) {
        gid = getRandomCandyGID();
    }
    sprig::Sprite* sprite = nullptr;
    if (gid == board::kColourBomb) {
        sprite = sprig::Sprite::create("map/candy_bomb.png");
    } else {
        sprig::Texture* texture = _candyBatch ? _candyBatch->getTexture() : nullptr;
        const int offset = gid - getCandyFirstGid();
        // The sheet has kColours columns and four rows: plain candies in row 0, the special forms
        // of the same colours in rows 1 to 3. An offset of kColours therefore selects column 0 of
        // row 1. A gid outside the sheet gets a blank sprite instead of a bad rectangle.
        if (texture != nullptr && offset >= 0 && offset < 4 * board::kColours) {
            const sprig::Rect rect{static_cast<float>(offset % board::kColours) * kCell,
                                   static_cast<float>(offset / board::kColours) * kCell, kCell, kCell};
            sprite = sprig::Sprite::createWithTexture(texture, rect);
        } else {
            sprite = sprig::Sprite::create();
        }
    }
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(getTilePoint(x, y));
    sprite->setScaleX(_sx);
    sprite->setScaleY(_sy);
    addChild(sprite, 2);
    _candySprites[ix(x)][ix(y)] = sprite;
}

// ---------------------------------------------------------------------------------------------------------------
// Coordinates, GID helpers, predicates, runs

sprig::Vec2 GameLayer::getTilePoint(int x, int y) const
{
    const auto p = board::tilePoint(_geometry, x, y, _sx, _sy);
    return {p[0], p[1]};
}

TilePostion GameLayer::getTilePostion(sprig::Vec2 point) const
{
    return board::tilePostion(_geometry, point.x, point.y, _sx, _sy);
}

// getTilePoint() gives the corner where sprites are anchored; the centre lies 25 unscaled units
// along each axis. With _sx = 2 that is 50 to the right of the corner.
sprig::Vec2 GameLayer::tileCentre(TilePostion p) const
{
    const sprig::Vec2 corner = getTilePoint(p.x, p.y);
    return {corner.x + 25 * _sx, corner.y + 25 * _sy};
}

int GameLayer::getCandyFirstGid() const { return _board.firstGid; }
int GameLayer::getRandomCandyGID() { return board::randomCandyGid(getCandyFirstGid(), random()); }
int GameLayer::getCandySingleGid(int gid) const { return board::candySingleGid(gid, getCandyFirstGid()); }
int GameLayer::getCandyTileType(int gid) const { return board::candyTileType(gid, getCandyFirstGid()); }
bool GameLayer::checkIsEqual(int a, int b) const { return board::isEqual(a, b); }
bool GameLayer::checkIsEqual(int a, int b, int c) const { return board::isEqual(a, b, c); }
bool GameLayer::checkIsEqual(TilePostion p1, TilePostion p2, TilePostion p3) const
{
    return board::isEqual(_board, p1, p2, p3);
}
bool GameLayer::checkIsInMap(TilePostion p) const { return board::isInMap(p); }
bool GameLayer::checkTileIsNotNull(TilePostion p) const { return board::tileIsNotNull(_board, p); }

TileList GameLayer::findSameContinuousTileInX(TilePostion p, const board::Grid& values) const
{
    return board::findSameContinuousTileInX(p, values);
}

TileList GameLayer::findSameContinuousTileInY(TilePostion p, const board::Grid& values) const
{
    return board::findSameContinuousTileInY(p, values);
}

bool GameLayer::checkIsCanMove(TilePostion p, const board::Grid& values) const
{
    return board::checkIsCanMove(p, values);
}

bool GameLayer::hasCleanTile() const { return board::findCleanTile(_board).has_value(); }
// With no match on the board the result is a default TilePostion, which does not by itself show
// that nothing was found; hasCleanTile() answers that. The cascade loop uses the optional from the
// board rules directly.
TilePostion GameLayer::findCleanTile() const { return board::findCleanTile(_board).value_or(TilePostion{}); }

// ---------------------------------------------------------------------------------------------------------------
// Clearing and special candies

void GameLayer::addParticleEffect(const std::string& file, sprig::Vec2 position, float scaleX, float scaleY,
                                  float duration, int z)
{
    // Nobody keeps a pointer to it: the effect takes itself off the layer once its particles have died.
    sprig::ParticleSystem* effect = sprig::ParticleSystem::create(file);
    // An effect that cannot be created is skipped; the clearing that asked for it goes on
    // unchanged.
    if (effect == nullptr) {
        return;
    }
    effect->setPosition(position);
    effect->setScaleX(scaleX);
    effect->setScaleY(scaleY);
    effect->setDuration(duration);
    effect->setAutoRemoveOnFinish(true);
    addChild(effect, z);
}

// Clears one cell completely: score, effects, sprite and grid entry. It is the common end of
// matches, line sweeps, blasts, colour bombs and the scissors, which differ only in the cells they
// choose and the kind they pass for the effect.
void GameLayer::cleanOneSingle(int x, int y, int kind)
{
    const TilePostion p{x, y};
    if (!board::isInMap(p) || _candySprites[ix(x)][ix(y)] == nullptr) {
        return;  // nothing to remove there
    }
    // Scoring comes after the sprite test, so a cell covered by two overlapping blasts counts
    // once: the second call finds no sprite and returns.
    updateCurScore(board::kCellScore);

    const sprig::Vec2 corner = getTilePoint(x, y);
    const sprig::Vec2 top{corner.x + 25 * _sx, corner.y + 50 * _sy};
    const sprig::Vec2 centre = tileCentre(p);

    // The score picture fades in and out, then takes itself off the layer.
    sprig::Sprite* score = sprig::Sprite::create(formatted("images/tile_score_%d.png", static_cast<int>(lrand48() % 4)));
    score->setAnchorPoint({0.5f, 0.5f});
    score->setPosition(top);
    score->setScaleX(_sx);
    score->setScaleY(_sy);
    addChild(score, kZBoardEffect);
    score->runAction(sprig::Sequence::create({sprig::FadeIn::create(0.3f), sprig::FadeOut::create(0.1f), removeSelf()}));

    addParticleEffect("effects/huoquxingxing.plist", top, 0.5f * _sx, 0.5f * _sy, 0.1f, kZBoardEffect);

    // The colour has to be read before the cell is set to kEmpty at the end. candySingleGid
    // reduces a special candy to its base colour, so it bursts in the same colour as a plain one.
    const int base = getCandySingleGid(_board.candy[ix(x)][ix(y)]);
    const int colour = base - getCandyFirstGid();
    // The colour bomb has no colour of its own and borrows the burst of colour 0, whatever kind
    // was passed. For coloured candies taken by a line sweep no burst is added here, because
    // cleanSpecialTile() plays one effect for the whole line.
    if (base == board::kColourBomb) {
        addParticleEffect("effects/candy_clean_normal_0.plist", centre, 0.8f * _sx, 0.8f * _sy, 0.18f, kZBoardEffect);
    } else if (colour >= 0 && colour < board::kColours) {
        if (kind == CandyTile_Normal) {
            addParticleEffect(formatted("effects/candy_clean_normal_%d.plist", colour), centre, 0.8f * _sx,
                              0.8f * _sy, 0.18f, kZBoardEffect);
        } else if (kind == CandyTile_SingleBomb) {
            addParticleEffect(formatted("effects/candy_clean_singlebomb_%d.plist", colour), centre, 0.5f * _sx,
                              0.5f * _sy, 0.01f, kZBoardEffect);
        } else if (kind == CandyTile_AllBomb) {
            addParticleEffect(formatted("effects/candy_clean_allbomb_%d.plist", colour), centre, _sx, _sy, 0.3f,
                              kZBoardEffect);
        }
    }

    // Sprite pointer and grid entry are cleared together. Later code takes a null sprite as
    // "nothing here to remove", so changing one without the other would break scoring and
    // refilling.
    _candySprites[ix(x)][ix(y)]->removeFromParentAndCleanup(true);
    _candySprites[ix(x)][ix(y)] = nullptr;
    _board.candy[ix(x)][ix(y)] = board::kEmpty;
}

// The full plan is made before anything is cleared, since the first removal would already change
// the match it describes. Plain removals and line sweeps happen at once, while each bomb only
// queues a chain of its own for later.
void GameLayer::cleanTile(sprig::Node* /*node*/, sprig::Ref* data)
{
    const TilePostion p = static_cast<TilePostionPointer*>(data)->pos;
    const board::CleanPlan plan = board::planCleanTile(_board, p);
    for (TilePostion c : plan.removed) {
        cleanOneSingle(c.x, c.y, CandyTile_Normal);
    }
    for (TilePostion c : plan.xLines) {
        cleanSpecialTile(c, CandyTile_XLine);
    }
    for (TilePostion c : plan.yLines) {
        cleanSpecialTile(c, CandyTile_YLine);
    }
    for (TilePostion c : plan.bombs) {
        cleanSpecialTile(c, CandyTile_SingleBomb);
    }
    // A special candy earned by the match is placed after the sweeps above, so they cannot take it
    // straight away. The null test makes sure the cell was really cleared; otherwise the new
    // sprite would lie over the old one.
    if (plan.newGid != 0 && _candySprites[ix(p.x)][ix(p.y)] == nullptr) {
        _board.at(p) = plan.newGid;
        createCandySpriteByPosition(p.x, p.y);
    }
}

// Sets off a special candy in one of two ways. Lines clear their cells immediately and belong to
// the chain already running. Both bomb kinds call beginChain() and queue timed steps, so the board
// stays busy until their own loop has ended too.
void GameLayer::cleanSpecialTile(TilePostion p, int kind)
{
    if (!board::isInMap(p)) {
        return;
    }
    const float T = _stepTime;
    switch (kind) {
    case CandyTile_XLine:
    case CandyTile_YLine: {
        const int variant = static_cast<int>(lrand48() % 6);
        const std::string file = kind == CandyTile_XLine ? formatted("effects/candy_clean_xLine_%d.plist", variant)
                                                         : formatted("effects/candy_clean_yLine_%d.plist", variant);
        addParticleEffect(file, tileCentre(p), _sx, _sy, 0.15f, kZBoardEffect);
        for (TilePostion c : board::lineSweep(_board, p, kind)) {
            cleanOneSingle(c.x, c.y, kind);
        }
        break;
    }
    case CandyTile_SingleBomb: {
        // The bomb's own chain: a blast around it, a fall, a second blast two rows lower, a fall, the loop.
        beginChain();
        // With t0 = 10 and T = 0.5 the blasts come at 10.5 and 12, the falls at 11.5 and 13, and
        // the match loop starts at 13.5.
        const double t0 = stepBase();
        sprig::RefPtr<TilePostionPointer> first(TilePostionPointer::create(p));
        sprig::RefPtr<TilePostionPointer> second(TilePostionPointer::create({p.x, p.y + 2}));
        at(t0 + T, [this, first] { cleanTileForSingleBomb_first(this, first.get()); });
        at(t0 + 3 * T, [this] { reorganizeAllTiles(); });
        at(t0 + 4 * T, [this, second] { cleanTileForSingleBomb_second(this, second.get()); });
        at(t0 + 6 * T, [this] { reorganizeAllTiles(); });
        at(t0 + 7 * T, [this] { checkAllAndDoEffect(); });
        break;
    }
    case CandyTile_AllBomb: {
        MusicHelper::instance()->playEffect(9);
        // The target colour is read now, because the cell may hold something else when the sweep
        // runs one step later. After a swap p is the cell the colour bomb left, so it holds the
        // candy it was swapped with.
        const int target = getCandySingleGid(_board.at(p));
        beginChain();
        const double t0 = stepBase();
        at(t0 + T, [this, target] { cleanTileForAllBomb(target); });
        at(t0 + 3 * T, [this] { reorganizeAllTiles(); });
        at(t0 + 4 * T, [this] { checkAllAndDoEffect(); });
        break;
    }
    default: break;
    }
}

void GameLayer::cleanTileForSingleBomb_first(sprig::Node* /*node*/, sprig::Ref* data)
{
    MusicHelper::instance()->playEffect(9);
    // Each cell is tested against the board as it is when the step runs, since other chains may
    // have cleared or moved candies after this blast was queued.
    for (TilePostion c : board::singleBombFirstBlast(static_cast<TilePostionPointer*>(data)->pos)) {
        if (board::isRemovableBySpecial(_board, c)) {
            cleanOneSingle(c.x, c.y, CandyTile_SingleBomb);
        }
    }
}

void GameLayer::cleanTileForSingleBomb_second(sprig::Node* /*node*/, sprig::Ref* data)
{
    MusicHelper::instance()->playEffect(9);
    for (TilePostion c : board::singleBombSecondBlast(static_cast<TilePostionPointer*>(data)->pos)) {
        if (board::isRemovableBySpecial(_board, c)) {
            cleanOneSingle(c.x, c.y, CandyTile_SingleBomb);
        }
    }
}

void GameLayer::cleanTileForAllBomb(int target)
{
    // _allBombPos is the cell the colour bomb was swapped into. moveTile() must set it before
    // starting the chain, because the sweep reads it only when this step runs.
    for (TilePostion c : board::colourBombSweep(_board, target, _allBombPos)) {
        cleanOneSingle(c.x, c.y, CandyTile_AllBomb);
    }
}

void GameLayer::createSpecialTile(int x, int y, int kind)
{
    const TilePostion p{x, y};
    if (!board::isInMap(p)) {
        return;
    }
    // No gid means this kind cannot be made from what the cell holds. Returning before the old
    // sprite is removed leaves the cell as it was.
    const std::optional<int> gid = board::specialGid(_board.at(p), kind);
    if (!gid) {
        return;
    }
    if (sprig::Sprite* old = _candySprites[ix(x)][ix(y)]) {
        old->removeFromParentAndCleanup(true);
        _candySprites[ix(x)][ix(y)] = nullptr;
    }
    _board.at(p) = *gid;
    createCandySpriteByPosition(x, y);
}

void GameLayer::randomCreateSpecialTile(int kind)
{
    // When no plain cell is left nothing is created and no error is raised; the callers' loops
    // just run on.
    if (const std::optional<TilePostion> c = board::pickPlainCell(_board, random())) {
        createSpecialTile(c->x, c->y, kind);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Touch, swaps and the cascade loop

bool GameLayer::onTouchBegan(sprig::Touch* touch)
{
    const sprig::Vec2 point = convertToNodeSpace(touch->getLocation());
    // A press during a cascade or outside the board is refused and the gesture marked as finished,
    // so no swap can start from it.
    if (_isInEffect || !board::isOnBoard(_geometry, point.x, point.y, _sx, _sy)) {
        _touchDone = 1;
        return false;
    }
    // A selected tool acts on the press itself. No start cell is recorded, so the same touch does
    // not go on to swap candies.
    if (_selectedItem == kItemBrush || _selectedItem == kItemScissors) {
        useSelectedItem(point);
        return false;
    }
    _touchStart = getTilePostion(point);
    _touchDone = 0;
    return true;
}

void GameLayer::onTouchMoved(sprig::Touch* touch)
{
    if (_touchDone == 1) {
        return;
    }
    const sprig::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (!board::isOnBoard(_geometry, point.x, point.y, _sx, _sy)) {
        _touchDone = 1;
        return;
    }
    const TilePostion c = getTilePostion(point);
    const int dx = std::abs(c.x - _touchStart.x);
    const int dy = std::abs(c.y - _touchStart.y);
    // Exactly one step along one axis counts. From (3,4), reaching (4,4) gives dx = 1, dy = 0 and
    // swaps; reaching (4,5) gives 1 and 1 and does nothing, and the finger may still slide on to a
    // direct neighbour.
    if ((dx == 0 && dy == 1) || (dx == 1 && dy == 0)) {
        moveTile(_touchStart, c);
        // Marks the gesture as used even if the swap is rejected, so one touch attempts at most
        // one swap.
        _touchDone = 1;
    }
}

void GameLayer::onTouchEnded(sprig::Touch* /*touch*/) {}

// Tries the swap on a copy of the grid first. A swap that makes no match only plays forth and
// back; an accepted one changes grid and sprites at once, costs a move and queues the clearing,
// with the animation following behind.
void GameLayer::moveTile(TilePostion a, TilePostion b)
{
    // A cell outside the grid (a point on the board rectangle's right or top edge) is a hole.
    if (!board::isInMap(a) || !board::isInMap(b)) {
        return;
    }
    const int ga = _board.at(a);
    const int gb = _board.at(b);
    // Holes and cells emptied but not yet refilled hold no candy to swap. Nothing has been changed
    // at this point, so no move is lost.
    if (ga == board::kHole || ga == board::kEmpty || gb == board::kHole || gb == board::kEmpty) {
        return;
    }
    sprig::Sprite* spriteA = _candySprites[ix(a.x)][ix(a.y)];
    sprig::Sprite* spriteB = _candySprites[ix(b.x)][ix(b.y)];
    const sprig::Vec2 pa = getTilePoint(a.x, a.y);
    const sprig::Vec2 pb = getTilePoint(b.x, b.y);
    const float T = _stepTime;

    board::Grid trial = _board.candy;
    std::swap(trial[ix(a.x)][ix(a.y)], trial[ix(b.x)][ix(b.y)]);
    // A match at either end is enough, and a colour bomb may be swapped with any candy. Both ends
    // need testing because the match may form around only one of them.
    const bool valid = board::checkIsCanMove(a, trial) || board::checkIsCanMove(b, trial) ||
                       ga == board::kColourBomb || gb == board::kColourBomb;

    // A candy may still be playing back an earlier swap: start from its own cell, so that the last animation
    // to end leaves it where the grid says.
    for (auto [sprite, home] : {std::pair{spriteA, pa}, std::pair{spriteB, pb}}) {
        if (sprite != nullptr) {
            sprite->stopAllActions();
            sprite->setPosition(home);
        }
    }

    auto swapEffects = [&] {
        addParticleEffect("effects/jiaohuan.plist", {pa.x + 25 * _sx, pa.y + 25 * _sy}, _sx, _sy, 0.5f, kZBoardEffect);
        addParticleEffect("effects/jiaohuan.plist", {pb.x + 25 * _sx, pb.y + 25 * _sy}, _sx, _sy, 0.5f, kZBoardEffect);
    };

    // A rejected swap leaves the grid, the move count and the busy flag alone, and the pending
    // move check and hint stay queued. The candies wait T, cross over in T and return in T, so
    // they are home after 3T.
    if (!valid) {
        MusicHelper::instance()->playEffect(3);
        swapEffects();
        if (spriteA != nullptr) {
            spriteA->runAction(sprig::Sequence::create(
                {sprig::DelayTime::create(T), sprig::MoveTo::create(T, pb), sprig::MoveTo::create(T, pa)}));
        }
        if (spriteB != nullptr) {
            spriteB->runAction(sprig::Sequence::create(
                {sprig::DelayTime::create(T), sprig::MoveTo::create(T, pa), sprig::MoveTo::create(T, pb)}));
        }
        return;
    }

    // The pending check and hint refer to the board before the swap, so both are dropped, along
    // with any hint on show. armMoveChecks() at the end starts the delays afresh.
    cancelSteps(kCheckMovesKey);
    cancelSteps(kHintKey);
    cleanCandyTips();
    // Locks touches and the HUD buttons until endChain() finds the last chain finished.
    enableInEffect();
    updateLastCanMoveCount(-1);
    swapEffects();
    // Grid and sprite array are both exchanged now, although the pictures arrive only after 2T.
    // The queued steps work from these arrays, so the two must change together.
    _board.at(a) = gb;
    _board.at(b) = ga;
    if (spriteA != nullptr) {
        spriteA->runAction(sprig::Sequence::create({sprig::DelayTime::create(T), sprig::MoveTo::create(T, pb)}));
    }
    if (spriteB != nullptr) {
        spriteB->runAction(sprig::Sequence::create({sprig::DelayTime::create(T), sprig::MoveTo::create(T, pa)}));
    }
    _candySprites[ix(a.x)][ix(a.y)] = spriteB;
    _candySprites[ix(b.x)][ix(b.y)] = spriteA;

    // The bomb that stood in a now stands in b, so b is remembered as its cell and a, holding the
    // other candy, supplies the target. Two swapped colour bombs take this first branch. No
    // beginChain() is needed here, as cleanSpecialTile() makes that call.
    if (ga == board::kColourBomb) {
        _allBombPos = b;
        cleanSpecialTile(a, CandyTile_AllBomb);
    } else if (gb == board::kColourBomb) {
        _allBombPos = a;
        cleanSpecialTile(b, CandyTile_AllBomb);
    } else {
        MusicHelper::instance()->playEffect(2);
        beginChain();
        const double t0 = stepBase();
        // The two ends are cleared one step apart, so the match at b is planned on the board that
        // clearing a left behind. With T = 0.5 the clears fall at 0.5 and 1.0, the fall at 2.0 and
        // the next match search at 2.5 after the swap.
        cleanTileAt(t0 + T, a);
        cleanTileAt(t0 + 2 * T, b);
        at(t0 + 4 * T, [this] { reorganizeAllTiles(); });
        at(t0 + 5 * T, [this] { checkAllAndDoEffect(); });
    }
    armMoveChecks();
}

// One turn of the cascade: it clears a single match, lets the candies fall, then queues itself
// again, so several matches are worked off one after another. The turns belong to one chain, and
// the turn that finds no match queues the one endChain() for it.
void GameLayer::checkAllAndDoEffect()
{
    const double T = _stepTime;
    const double t0 = stepBase();
    if (const std::optional<TilePostion> s = board::findCleanTile(_board)) {
        MusicHelper::instance()->playEffect(8);
        cleanTileAt(t0 + T, *s);
        at(t0 + 3 * T, [this] { reorganizeAllTiles(); });
        at(t0 + 4 * T, [this] { checkAllAndDoEffect(); });
    } else {
        at(t0 + T, [this] { endChain(); });
    }
}

// Every call must be followed by steps that lead to checkAllAndDoEffect() and so to endChain(); a
// chain that broke off would leave the count above zero and the board locked. A swap that sets off
// a bomb counts 1, then 2, and is back at 0 only when both loops have ended.
void GameLayer::beginChain()
{
    ++_runningChains;
}

void GameLayer::endChain()
{
    // Several chains may run at once (a bomb or colour bomb starts its own); the board is still only when the
    // last of them has found no match, so only that one frees it and asks whether the level is over.
    if (_runningChains > 0) {
        --_runningChains;
    }
    // The order matters: checkGameOver() may set _isGameOver, and examineBoardAtRest() reads it so
    // that no reshuffle notice starts over a finished level.
    if (_runningChains == 0) {
        disableInEffect();
        checkGameOver();
        examineBoardAtRest();
    }
}

void GameLayer::examineBoardAtRest()
{
    // The 1 s no-move check may have looked while a cascade still ran, and nothing arms it for a reshuffle or a
    // scissors cut: once it has fired, the board is examined again each time it comes to rest, so a board left
    // without a move always gets its notice and reshuffle. While the check is still due it looks itself.
    if (_isGameOver || hasSteps(kCheckMovesKey)) {
        return;
    }
    checkAllTileCanMoveAndDoEffect(0.0f);
}

// Lets candies drop into empty cells and fills what remains with random ones. The board rules move
// the grid entries and report each move; this method makes the sprites follow, without animation.
void GameLayer::reorganizeAllTiles()
{
    for (const board::FallMove& m : board::fall(_board)) {
        sprig::Sprite*& from = _candySprites[ix(m.from.x)][ix(m.from.y)];
        if (from != nullptr) {
            from->stopAllActions();  // the grid decides where it stands now
            from->setPosition(getTilePoint(m.to.x, m.to.y));
        }
        // Moves are applied in the order given, and each target slot has to be free by then: in a
        // column the lower candy must leave before the one above takes its place, or a sprite
        // pointer would be overwritten and lost.
        _candySprites[ix(m.to.x)][ix(m.to.y)] = from;
        from = nullptr;
    }
    for (TilePostion c : board::refillOrder(_board)) {
        // New candies are drawn at random and may form matches at once. That is why every fall is
        // followed by another checkAllAndDoEffect() or, for the bomb, by a second blast and then
        // the loop.
        _board.at(c) = getRandomCandyGID();
        createCandySpriteByPosition(c.x, c.y);
    }
}

// The opening board may already contain matches, so play begins with a cascade turn under the
// lock. Those matches clear and score like any others, and the player can act once endChain() has
// lifted the lock.
void GameLayer::startGame()
{
    setTouchEnabled(true);
    beginChain();
    enableInEffect();
    at(stepBase() + _stepTime, [this] { checkAllAndDoEffect(); });
    armMoveChecks();
}

// While the flag is set, onTouchBegan() refuses touches and the HUD button handlers return early.
// It says nothing about how many chains run; _runningChains holds that.
void GameLayer::enableInEffect() { _isInEffect = true; }
void GameLayer::disableInEffect() { _isInEffect = false; }

// ---------------------------------------------------------------------------------------------------------------
// Moves, hints and reshuffle

std::optional<board::Triple> GameLayer::comparePattern(int n, int m, const board::Window& win) const
{
    return board::comparePattern(_board, n, m, win);
}

std::optional<board::Triple> GameLayer::checkTileCanMove(TilePostion p) const
{
    return board::checkTileCanMove(_board, p);
}

std::optional<board::Triple> GameLayer::checkAllTileCanMove() const
{
    return board::checkAllTileCanMove(_board);
}

void GameLayer::findFirstTileCanMoveAndDoEffect(float /*dt*/)
{
    if (_isGameOver) {
        return;  // the result is shown; nothing is left to hint at
    }
    // If no move exists no hint appears; that case belongs to the no-move check, which looks at
    // the same board.
    if (const std::optional<board::Triple> move = checkAllTileCanMove()) {
        createCandyTips((*move)[0], (*move)[1], (*move)[2]);
    }
}

void GameLayer::createCandyTips(TilePostion p1, TilePostion p2, TilePostion p3)
{
    cleanCandyTips();  // a second hint replaces the first rather than leaving it behind
    const std::array<TilePostion, 3> cells{p1, p2, p3};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        sprig::Sprite* tip = sprig::Sprite::create("images/tiletips.png");
        tip->setAnchorPoint({0, 0});
        tip->setPosition(getTilePoint(cells[i].x, cells[i].y));
        tip->setScaleX(_sx);
        tip->setScaleY(_sy);
        addChild(tip, kZBoardEffect);
        // The frames blink until cleanCandyTips() removes them, which the next accepted swap does.
        tip->runAction(sprig::RepeatForever::create(
            sprig::Sequence::create({sprig::FadeIn::create(0.5f), sprig::FadeOut::create(0.5f)})));
        _candyTips[i] = tip;
        // The cells are kept beside the sprites so that describe() can report the hint; they count
        // only while _candyTips[0] is set.
        _candyTipCells[i] = cells[i];
    }
}

void GameLayer::cleanCandyTips()
{
    // Iterates by reference so the array entries themselves become null, which marks the hint as
    // gone.
    for (sprig::Sprite*& tip : _candyTips) {
        if (tip != nullptr) {
            tip->removeFromParentAndCleanup(true);
            tip = nullptr;
        }
    }
}

void GameLayer::checkAllTileCanMoveAndDoEffect(float /*dt*/)
{
    // Testing _noMoveTip as well prevents a second notice while one shows; the pointer would be
    // overwritten and the first sprite could no longer be removed from here.
    if (_isGameOver || checkAllTileCanMove() || _noMoveTip != nullptr) {
        return;
    }
    const sprig::Size visible = sprig::Director::getInstance().getVisibleSize();
    const float T = _stepTime;
    _noMoveTip = sprig::Sprite::create(GameManager::instance()->createResourceFileName("images/tst2.png"));
    _noMoveTip->setAnchorPoint({0.5f, 0.5f});
    _noMoveTip->setPosition(visible.width / 2, visible.height);
    _noMoveTip->setScaleX(_sx);
    _noMoveTip->setScaleY(_sy);
    addChild(_noMoveTip, 2);
    // The notice drops from the top edge to the middle, waits, hops and waits again: 2T + T + 2T +
    // 5T, so the reshuffle begins after 10T. This timing runs on the sprite's actions, not on the
    // step queue.
    _noMoveTip->runAction(sprig::Sequence::create(
        {sprig::MoveTo::create(2 * T, {visible.width / 2, visible.height / 2}), sprig::DelayTime::create(T),
         sprig::JumpBy::create(2 * T, {0, 0}, 10, 1), sprig::DelayTime::create(5 * T),
         sprig::CallFunc::create([this] { cleanNoMoveTipAndDoEffect(); })}));
}

void GameLayer::cleanNoMoveTipAndDoEffect()
{
    if (_noMoveTip != nullptr) {
        _noMoveTip->removeFromParentAndCleanup(true);
        _noMoveTip = nullptr;
    }
    if (_isGameOver) {
        // The level ended while the notice showed: its score is stored, and a new board would clear and score
        // again behind the result. A level that goes on (more moves) checks its board afresh instead.
        return;
    }
    // Specials are counted before the board is overwritten, because the loop below replaces every
    // candy with a plain one. They are dealt out again afterwards, so the player keeps the number
    // and kinds but not their places.
    const std::array<int, 5> counts = board::specialCounts(_board);
    for (int y = 0; y < board::kSize; ++y) {
        for (int x = 0; x < board::kSize; ++x) {
            if (_board.cell[ix(x)][ix(y)] == 0) {
                continue;
            }
            if (sprig::Sprite*& s = _candySprites[ix(x)][ix(y)]; s != nullptr) {
                s->removeFromParentAndCleanup(true);
                s = nullptr;
            }
            _board.candy[ix(x)][ix(y)] = getRandomCandyGID();
            createCandySpriteByPosition(x, y);
        }
    }
    for (int kind = CandyTile_XLine; kind <= CandyTile_AllBomb; ++kind) {
        // Each special turns a randomly picked plain cell, so this must wait until the whole board
        // has its new candies. A count of 2 for a kind makes two independent picks.
        for (int i = 0; i < counts[ix(kind)]; ++i) {
            randomCreateSpecialTile(kind);
        }
    }
    // The new board may hold matches of its own, so it starts locked with a cascade turn, as in
    // startGame(). If it again has no move, examineBoardAtRest() notices when that chain ends.
    beginChain();
    enableInEffect();
    at(stepBase() + _stepTime, [this] { checkAllAndDoEffect(); });
}

// ---------------------------------------------------------------------------------------------------------------
// Seams for the HUD, the end-of-level rule and the items

void GameLayer::createItemSelectTip(int id)
{
    cleanItemSelectTip();
    // The three positions match slotX in buildHud(); moving a button there means moving its marker
    // here.
    const float x = id == kItemExtraMoves ? 220.0f : id == kItemBrush ? 310.0f : 400.0f;
    const Layout l = hudLayout();
    _itemTip = l.addSprite(this, "images/item_select_tip.png", l.at(x, 35), {0.5f, 0.5f}, kZBoardEffect, -1, 0.6f);
    _itemTip->runAction(sprig::RepeatForever::create(
        sprig::Sequence::create({sprig::FadeIn::create(0.5f), sprig::FadeOut::create(0.5f)})));
}

void GameLayer::cleanItemSelectTip()
{
    if (_itemTip != nullptr) {
        _itemTip->removeFromParentAndCleanup(true);
        _itemTip = nullptr;
    }
}

// Applies the brush or the scissors to the touched candy. Each path that uses the tool also
// deselects it and takes one from the stock; touching an unsuitable cell returns early and keeps
// both. Neither tool costs a move.
void GameLayer::useSelectedItem(sprig::Vec2 point)
{
    // A point on the board rectangle's right or top edge lies outside the grid: a hole, which takes no tool.
    const std::optional<TilePostion> cell = board::cellUnder(_board, _geometry, point.x, point.y, _sx, _sy);
    if (!cell) {
        return;
    }
    const TilePostion c = *cell;
    const int g = _board.at(c);
    if (g == board::kEmpty || getCandyTileType(g) != CandyTile_Normal) {
        return;  // specials, the colour bomb and emptied cells take no tool; it stays selected
    }
    GameManager* gm = GameManager::instance();
    if (gm->getItemNum(_selectedItem) <= 0) {
        // Spent or lost since it was selected: nothing to use, so nothing is spent.
        _selectedItem = 0;
        cleanItemSelectTip();
        return;
    }
    if (_selectedItem == kItemBrush) {
        const int r = static_cast<int>(lrand48() % 3);
        if (sprig::Sprite*& s = _candySprites[ix(c.x)][ix(c.y)]; s != nullptr) {
            s->removeFromParentAndCleanup(true);
            s = nullptr;
        }
        // The candy is known to be plain, so adding one to three times kColours keeps its colour
        // and selects a special form. With r = 1 the gid rises by 2 * kColours: same column of the
        // sheet, row 2.
        _board.at(c) = g + board::kColours * (r + 1);
        createCandySpriteByPosition(c.x, c.y);
        _selectedItem = 0;
        cleanItemSelectTip();
        gm->setItemNum(kItemBrush, gm->getItemNum(kItemBrush) - 1);
    } else if (_selectedItem == kItemScissors) {
        // The candy goes at once and scores like a matched one. The gap is filled after 2T and the
        // match loop starts after 3T, as a chain of its own.
        cleanOneSingle(c.x, c.y, CandyTile_Normal);
        beginChain();
        const double t0 = stepBase();
        at(t0 + 2 * _stepTime, [this] { reorganizeAllTiles(); });
        at(t0 + 3 * _stepTime, [this] { checkAllAndDoEffect(); });
        _selectedItem = 0;
        cleanItemSelectTip();
        gm->setItemNum(kItemScissors, gm->getItemNum(kItemScissors) - 1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// HUD: score, stars and moves; the end-of-level rule and its banners; the item buttons

Layout GameLayer::hudLayout() const
{
    const sprig::Size visible = sprig::Director::getInstance().getVisibleSize();
    return Layout(_sx, _sy, visible.width, visible.height);
}

void GameLayer::buildHud()
{
    const Layout l = hudLayout();
    const std::array<int, 3> targets = LevelTable::targetScores(_level);

    l.addSprite(this, "images/gamebg.jpg", {l.W / 2, l.H / 2}, {0.5f, 0.5f}, 0, tags::kBackground);
    l.addLocalisedSprite(this, "images/gamelayer_top.png", {l.W / 2, l.H}, {0.5f, 1.0f}, 2);

    _starBar = sprig::ProgressBar::create(sprig::Sprite::create("images/jdt1.png"));
    _starBar->setMidpoint({0.0f, 0.0f});
    // The bar grows along x only, starting at its left end, because the midpoint's x is 0 and the
    // y rate is 0.
    _starBar->setBarChangeRate({1.0f, 0.0f});
    _starBar->setPosition(l.at(170, 715));
    _starBar->setAnchorPoint({0.0f, 0.5f});
    _starBar->setScaleX(_sx);
    _starBar->setScaleY(_sy);
    addChild(_starBar, 2);
    _starBar->runAction(sprig::ProgressTo::create(_stepTime, 0));

    for (std::size_t k = 0; k < 3; ++k) {
        // The markers are placed by their target's relation to the third target, the same value
        // that updateCurScore() uses as the full length of the bar.
        const float x = playrules::starMarkerX(_sx, targets[k], targets[2]);
        _starMarkers[k] = l.addSprite(this, "images/xx1.png", {x, 715 * _sy}, {0.5f, 0.5f}, 2);
    }

    l.addSprite(this, "images/gamelayer_bottom.png", {l.W / 2, 70 * _sy}, {0.5f, 0.0f}, 2);
    const float slotX[3] = {220, 310, 400};
    for (float x : slotX) l.addSprite(this, "images/z_daojudiban.png", l.at(x, 70), {0.5f, 0.1f}, 2);

    sprig::Menu* menu = sprig::Menu::create();
    menu->setPosition(0, 0);
    // The tag is how DialogLayer::setMenuEnabled() is told which menu to switch off while a
    // dialog, the side menu or the end banner is up.
    addChild(menu, 2, tags::kMainMenu);
    menu->addChild(l.item("images/an_cd.png", "images/an_cd2.png", l.at(0, 70), {0.15f, 0.15f},
                          [this](sprig::Ref* s) { menuMenuCallback(s); }, tags::kMenuButton),
                   1);
    const std::function<void(sprig::Ref*)> handlers[3] = {
        [this](sprig::Ref* s) { menuMenu_jiawubu_Callback(s); },
        [this](sprig::Ref* s) { menuMenu_shuazi_Callback(s); },
        [this](sprig::Ref* s) { menuMenu_jiandao_Callback(s); },
    };
    GameManager* gm = GameManager::instance();
    for (std::size_t i = 0; i < 3; ++i) {
        // The three item ids are consecutive from kItemExtraMoves, and slots, handlers, pictures
        // and count labels all follow that order: extra moves, brush, scissors. Inserting or
        // reordering an item means changing all of them together.
        const int id = kItemExtraMoves + static_cast<int>(i);
        const std::string picture = formatted("images/dj_%d.png", id);
        menu->addChild(l.item(picture, picture, l.at(slotX[i], 105), {0.5f, 0.5f}, handlers[i], id, 0.6f), 1);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const int id = kItemExtraMoves + static_cast<int>(i);
        const sprig::Vec2 badge = l.at(slotX[i] + 35, 85);
        l.addSprite(this, "images/djsl.png", badge, {0.5f, 0.5f}, 2);
        _itemCountLabels[i] = l.addLabel(this, std::to_string(gm->getItemNum(id)), 20, badge, {0.5f, 0.5f}, 2);
    }

    showTargetScore();
    showCurScore();
    showLastCanMoveCount();
}

void GameLayer::showTargetScore()
{
    const Layout l = hudLayout();
    // Only the first of the three targets is shown.
    l.addLabel(this, std::to_string(LevelTable::targetScores(_level)[0]), 40, l.at(324, 762), {0.5f, 0.5f}, 2);
}

void GameLayer::showCurScore()
{
    const Layout l = hudLayout();
    _scoreLabel = l.addLabel(this, std::to_string(_curScore), 30, l.at(310, 675), {0.5f, 0.5f}, 2);
}

void GameLayer::showLastCanMoveCount()
{
    const Layout l = hudLayout();
    _movesLabel = l.addLabel(this, std::to_string(_lastCanMoveCount), 30, l.at(56, 744), {0.5f, 0.5f}, 2);
}

// Adds to the score and brings label, bar and stars up to date. It runs once per cleared cell, so
// during a cascade the label and bar actions are started again and again.
void GameLayer::updateCurScore(int delta)
{
    _curScore += delta;
    if (_scoreLabel == nullptr) {
        return;
    }
    _scoreLabel->setString(std::to_string(_curScore));
    // Only the height swells.
    _scoreLabel->runAction(sprig::Sequence::create({sprig::ScaleTo::create(_stepTime / 2, _sx, 1.2f * _sy),
                                                    sprig::ScaleTo::create(_stepTime / 2, _sx, _sy)}));

    const std::array<int, 3> t = LevelTable::targetScores(_level);
    // Below the third target the bar moves to the matching percentage. From that target on it is
    // sent to 100, and once it is there no further action is started.
    if (_curScore < t[2]) {
        _starBar->runAction(
            sprig::ProgressTo::create(_stepTime, static_cast<float>(playrules::starBarPercent(_curScore, t[2]))));
    } else if (_starBar->getPercentage() < 100.0f) {
        _starBar->runAction(sprig::ProgressTo::create(_stepTime, 100.0f));
    }

    // From the highest star down: a jump over several thresholds plays only the highest star's effect.
    const int stars = playrules::starsForScore(_curScore, t[0], t[1], t[2]);
    if (stars > 0) {
        // Each star's effect is stored when created, so it plays once per level although this code
        // runs for every cleared cell. If the score jumps from no star straight to two, effect 1
        // plays, effect 0 is left out, and both markers are lit.
        if (_starEffects[static_cast<std::size_t>(stars - 1)] == nullptr) {
            createStarEffect(stars - 1);
        }
        lightStarMarkers(stars);
    }
}

void GameLayer::createStarEffect(int index)
{
    const std::size_t k = static_cast<std::size_t>(index);
    sprig::ParticleSystem* effect = sprig::ParticleSystem::create("effects/huoquxingxing.plist");
    if (effect == nullptr) {
        return;
    }
    effect->setAutoRemoveOnFinish(false); // kept for the whole level
    effect->setPosition(_starMarkers[k]->getPosition());
    effect->setScaleX(_sx);
    effect->setScaleY(_sy);
    effect->setDuration(0.2f);
    addChild(effect, 2);
    _starEffects[k] = effect;
}

void GameLayer::lightStarMarkers(int count)
{
    // Without the lit picture the markers keep their old look. Comparing textures below avoids
    // setting the same one again on every score change.
    sprig::Texture* lit = sprig::TextureCache::instance().addImage("images/xx2.png");
    if (lit == nullptr) {
        return;
    }
    for (int k = 0; k < count && k < 3; ++k) {
        sprig::Sprite* marker = _starMarkers[static_cast<std::size_t>(k)];
        if (marker->getTexture() != lit) {
            marker->setTexture(lit);
        }
    }
}

// With 0 moves a further -1 gives n = -1 and is refused, so the count stays at 0. Both swaps and
// the extra-moves item go through here, so the label and the warning effect follow either way.
void GameLayer::updateLastCanMoveCount(int delta)
{
    const int n = _lastCanMoveCount + delta;
    if (n < 0) {
        return; // never below 0; not even the label changes
    }
    _lastCanMoveCount = n;
    if (_movesLabel == nullptr) {
        return;
    }
    _movesLabel->setString(std::to_string(n));
    // The warning appears when the count reaches 5 and is created only once. Using extra moves at
    // 3 gives 8, which takes it away again; dropping back to 5 later makes a new one.
    if (n <= 5 && _lowMovesEffect == nullptr) {
        _lowMovesEffect = sprig::ParticleSystem::create("effects/lastCanMoveCount.plist");
        if (_lowMovesEffect != nullptr) {
            _lowMovesEffect->setAutoRemoveOnFinish(false); // kept until the moves go above 5
            _lowMovesEffect->setPosition(56 * _sx, 744 * _sy);
            _lowMovesEffect->setScaleX(0.8f * _sx);
            _lowMovesEffect->setScaleY(0.8f * _sy);
            addChild(_lowMovesEffect, 2);
        }
    } else if (n > 5 && _lowMovesEffect != nullptr) {
        _lowMovesEffect->removeFromParentAndCleanup(true);
        _lowMovesEffect = nullptr;
    }
}

void GameLayer::menuMenuCallback(sprig::Ref* sender)
{
    // After a switch in the side menu the HUD menu is on again and is served before the corner button over
    // this one: a press then closes the side menu rather than stacking a second one.
    if (LeftDownMenuLayer::closeSideMenu(this, sender)) return;
    if (_isInEffect || _isGameOver) {
        return;
    }
    MusicHelper::instance()->playEffect(1);
    GameManager* gm = GameManager::instance();
    // Score and level are stored before the menu opens, and the HUD menu is switched off so that
    // its buttons do not respond behind it.
    gm->setLevelScore(_level, _curScore);
    gm->setCurLevel(_level);
    DialogLayer::setMenuEnabled(this, tags::kMainMenu, false);
    sprig::Scene* sideMenu = LeftMenuLayer::scene(this, 3, 3, 0, _level);
    DialogLayer::open(this, sideMenu, tags::kSideMenu,
                      sprig::Sequence::create({sprig::MoveBy::create(_stepTime, {140 * _sx, 0})}), false);
    DialogLayer::open(this, LeftDownMenuLayer::scene(this, 3), tags::kCornerMenu, nullptr, false);
}

// Reached when an item button is pressed with none in stock. The HUD menu goes off first, so no
// second dialog can be opened from it.
void GameLayer::openItemPurchase(int id)
{
    DialogLayer::setMenuEnabled(this, tags::kMainMenu, false);
    DialogLayer::open(this, BuyItemLayer::scene(this, id), tags::kBuyItem,
                      sprig::Sequence::create({sprig::MoveBy::create(2 * _stepTime, {0, 380 * _sy})}));
}

void GameLayer::menuMenu_jiawubu_Callback(sprig::Ref* /*sender*/)
{
    if (_isInEffect || _isGameOver) {
        return;
    }
    MusicHelper::instance()->playEffect(1);
    GameManager* gm = GameManager::instance();
    const int held = gm->getItemNum(kItemExtraMoves);
    // A held item is used immediately and adds five moves; there is no selection step as for the
    // two tools.
    if (held > 0) {
        updateLastCanMoveCount(5);
        gm->setItemNum(kItemExtraMoves, held - 1);
    } else {
        openItemPurchase(kItemExtraMoves);
    }
}

// Works as a switch between the two tools. Pressing the selected one puts it away. Pressing brush
// while scissors are selected drops the scissors, then selects the brush if one is held or opens
// the purchase dialog with nothing selected. Stock is reduced only on use, in useSelectedItem().
void GameLayer::toolButtonPressed(int own, int other)
{
    if (_isInEffect || _isGameOver) {
        return;
    }
    MusicHelper::instance()->playEffect(1);
    if (_selectedItem == own) {
        _selectedItem = 0;
        cleanItemSelectTip();
        return;
    }
    if (_selectedItem == other) {
        _selectedItem = 0;
        cleanItemSelectTip();
    }
    if (GameManager::instance()->getItemNum(own) > 0) {
        _selectedItem = own;
        createItemSelectTip(own);
    } else {
        openItemPurchase(own);
    }
}

void GameLayer::menuMenu_shuazi_Callback(sprig::Ref* /*sender*/)
{
    toolButtonPressed(kItemBrush, kItemScissors);
}

void GameLayer::menuMenu_jiandao_Callback(sprig::Ref* /*sender*/)
{
    toolButtonPressed(kItemScissors, kItemBrush);
}

// Reads the stock from GameManager on each call, so the badges follow purchases and uses alike
// without those places having to know about the labels.
void GameLayer::refreshItem(float /*dt*/)
{
    GameManager* gm = GameManager::instance();
    for (std::size_t i = 0; i < 3; ++i) {
        if (_itemCountLabels[i] != nullptr) {
            _itemCountLabels[i]->setString(std::to_string(gm->getItemNum(kItemExtraMoves + static_cast<int>(i))));
        }
    }
}

void GameLayer::setGameOver(bool over)
{
    // Worked out before the flag is overwritten, so only a change from over to running arms the
    // checks; setting false on a running level leaves the pending ones alone.
    const bool resumed = _isGameOver && !over;
    _isGameOver = over;
    if (resumed) {
        armMoveChecks();  // the checks were held while the result showed; the board may have no move left
    }
}

void GameLayer::checkGameOver()
{
    if (_isGameOver) {
        return;
    }
    // Only mode 1 ends through this rule. It is asked from endChain(), so the last move's whole
    // cascade has scored before the result is decided.
    if (_levelMode != 1 || _lastCanMoveCount > 0) {
        return; // a level never ends while moves are left
    }
    // Set before anything is shown: it turns off the HUD buttons and hints and keeps a later
    // endChain() from ending the level a second time.
    _isGameOver = true;
    GameManager* gm = GameManager::instance();
    gm->setLevelScore(_level, _curScore);
    const std::array<int, 3> t = LevelTable::targetScores(_level);
    const int stars = playrules::starsForScore(_curScore, t[0], t[1], t[2]);
    // No star means the first target was missed. The score is stored in that case too, but the
    // level is neither marked as finished nor given a star count.
    if (stars == 0) {
        gm->setCurLevel(_level);
        gameOver_PassError();
        return;
    }
    gm->setCurLevel(_level);
    gm->setFinishedLevel(_level);
    gm->setLevelStar(_level, stars);
    gameOver_PassOK();
}

void GameLayer::gameOver_PassOK()
{
    showLevelEndBanner(true);
}

void GameLayer::gameOver_PassError()
{
    showLevelEndBanner(false);
}

void GameLayer::showLevelEndBanner(bool passed)
{
    MusicHelper::instance()->playEffect(passed ? 4 : 5);
    DialogLayer::setMenuEnabled(this, tags::kMainMenu, false);
    // The board is not locked under the side menu, so the last move may have been made with it open, or its
    // exit taken while that move's cascade ran: both go now, or the quit's end button would lay a failed dialog
    // (and take a life) over the level's result.
    LeftMenuLayer::removeSideMenu(this);
    DialogLayer::close(this, tags::kExitGame);
    // No more swaps or tool uses once the outcome is stored: with no moves left they would cost nothing and
    // change a score that has already been written. The failed dialog's continue switches touches back on.
    setTouchEnabled(false);
    const Layout l = hudLayout();
    sprig::Sprite* banner = l.addLocalisedSprite(
        this, passed ? "images/levelcomplete.png" : "images/levelfailed.png", {l.W / 2, l.H}, {0.5f, 0.5f}, 2);
    (passed ? _passedBanner : _failedBanner) = banner;
    const float T = _stepTime;
    // The banner drops to the middle in 2T, rests T, hops for 2T and rests T, so the dialog opens
    // 6T after the level ends.
    banner->runAction(sprig::Sequence::create({
        sprig::MoveTo::create(2 * T, {l.W / 2, l.H / 2}),
        sprig::DelayTime::create(T),
        sprig::JumpBy::create(2 * T, {0, 0}, 10, 1),
        sprig::DelayTime::create(T),
        sprig::CallFunc::create([this, passed] {
            if (passed) {
                gameOver_PassOK_After();
            } else {
                gameOver_PassError_After();
            }
        }),
    }));
}

void GameLayer::gameOver_PassOK_After()
{
    openLevelEndDialog(true);
}

void GameLayer::gameOver_PassError_After()
{
    openLevelEndDialog(false);
}

void GameLayer::openLevelEndDialog(bool passed)
{
    // A reference to the member itself, so clearing it below leaves no pointer to the removed
    // banner.
    sprig::Sprite*& banner = passed ? _passedBanner : _failedBanner;
    if (banner != nullptr) {
        // Called from the banner's own action: the banner lives on until the frame ends.
        banner->retain();
        banner->autorelease();
        banner->removeFromParentAndCleanup(true);
        banner = nullptr;
    }
    const Layout l = hudLayout();
    sprig::Scene* dialog = passed ? GamePassOKLayer::scene(this, _level) : GamePassErrorLayer::scene(this, _level);
    DialogLayer::open(this, dialog, passed ? tags::kPassOK : tags::kPassError, l.levelEndDrop());
}

// ---------------------------------------------------------------------------------------------------------------
// Dump

void GameLayer::describe(sprig::JsonWriter& out) const
{
    sprig::Layer::describe(out);
    // Grids are stored by column, so the output is an array of columns: the entry at [x][y] is the
    // cell in column x, row y, not row first as a printed board would read.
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
    out.key("board").beginObject();
    out.field("level", _level);
    out.field("moves", _lastCanMoveCount);
    out.field("score", _curScore);
    out.field("busy", _isInEffect);
    out.field("level_over", _isGameOver);
    out.field("selected_item", _selectedItem);
    out.field("chains", _runningChains);
    out.key("hint");
    // All three tips are created and removed together, so the first one stands for the whole hint;
    // null is written when none is on show.
    if (_candyTips[0] != nullptr) {
        out.beginArray();
        for (TilePostion c : _candyTipCells) {
            out.beginArray().value(c.x).value(c.y).endArray();
        }
        out.endArray();
    } else {
        out.null();
    }
    out.field("no_move_notice", _noMoveTip != nullptr);
    out.key("cells");
    grid(_board.cell);
    out.key("candies");
    grid(_board.candy);
    out.endObject();
}

} // namespace kelvo
