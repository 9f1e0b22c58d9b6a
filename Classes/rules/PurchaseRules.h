// Engine-free rules of buying for coins: what each dialog sells, for how much, up to what ceiling.
#pragma once

namespace kelvo {

// value + delta, held at the int range: a hand-edited store may hold a count near the limit, and adding to it
// must not wrap round to a negative balance.
int addCapped(int value, int delta);

// Lives run from 0 to this; a refill sets them to it.
inline constexpr int kMaxLives = 5;

// What an offer gives for its price: lives set to a count, or units of one item added.
enum class Goods { Lives, Item };

struct Offer {
    int price = 0;
    Goods goods = Goods::Item;
    int itemId = 0;   // Goods::Item: the item bought
    int units = 0;    // Goods::Item: units added; Goods::Lives: the count lives are set to
    int ceiling = 0;  // the most that may be held after buying; 0 for no ceiling
};

// What the player holds of the two things an offer touches.
struct Holdings {
    int coins = 0;
    int held = 0;  // lives, or the count of the offer's item
    bool operator==(const Holdings&) const = default;
};

enum class BuyOutcome { Bought, ShortOfCoins, AtCeiling };

struct BuyResult {
    BuyOutcome outcome;
    Holdings after;  // equal to the holdings before unless bought
};

// Coins are compared first, the ceiling only afterwards. A lives offer is at its ceiling when lives already
// reach it (nothing to refill); an item offer when the units would carry the count above it. Counts are added
// without wrapping round, so a hand-edited count near the int limit stays there.
BuyResult buy(const Holdings& before, const Offer& offer);

// The lives dialog's refill face: lives set to 5 for 20 coins, whatever the count was.
Offer livesDialogOffer();
// The shop's buy buttons by tag: 1000 refills lives to 5 for 20 (nothing to do at 5 or more); 1002 one brush
// for 20, 1003 four scissors for 40, 1001 four +5 moves for 20, each up to 30 held. Any other tag: nothing.
Offer shopOffer(int buttonTag);
// The item purchase dialog by item id: 1001 four for 20, 1002 one for 20, 1003 four for 40, 1005 and 1006 one
// for 20, without a ceiling. Any other id costs 0 and grants nothing.
Offer itemDialogOffer(int itemId);

}  // namespace kelvo
