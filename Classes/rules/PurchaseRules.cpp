// Engine-free rules of buying for coins: the outcome of a purchase and the offers of the three dialogs.
#include "rules/PurchaseRules.h"

#include "play/Items.h"

#include <limits>

namespace kelvo {
namespace {

// Highest item count the shop sells up to; a bundle that would pass it is refused whole, not cut
// down to fit.
constexpr int kShopCeiling = 30;
constexpr int kShopLivesButton = 1000;

Offer items(int itemId, int units, int price, int ceiling) { return Offer{price, Goods::Item, itemId, units, ceiling}; }

}  // namespace

int addCapped(int value, int delta) {
    int sum = 0;
    // Overflow needs both operands to have the same sign, so the sign of delta alone tells which
    // limit was passed.
    if (__builtin_add_overflow(value, delta, &sum)) {
        return delta > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return sum;
}

BuyResult buy(const Holdings& before, const Offer& offer) {
    if (before.coins < offer.price) return {BuyOutcome::ShortOfCoins, before};
    if (offer.ceiling > 0) {
        // A lives refill replaces the count, so its units stay out of the test. For four scissors
        // under a ceiling of 30 the limit is 26: holding 26 buys up to 30, holding 27 is refused.
        const bool full = offer.goods == Goods::Lives ? before.held >= offer.ceiling
                                                      : before.held > offer.ceiling - offer.units;  // no overflow
        if (full) return {BuyOutcome::AtCeiling, before};
    }
    Holdings after = before;
    // The coin check above keeps this from going below 0 for any price of 0 or more.
    after.coins = before.coins - offer.price;
    after.held = offer.goods == Goods::Lives ? offer.units : addCapped(before.held, offer.units);
    return {BuyOutcome::Bought, after};
}

// Ceiling 0 skips the full check in buy, so 20 coins are taken even at 5 lives, where the shop's
// offer yields AtCeiling.
Offer livesDialogOffer() { return Offer{20, Goods::Lives, 0, kMaxLives, 0}; }

Offer shopOffer(int buttonTag) {
    switch (buttonTag) {
    case kShopLivesButton:
        return Offer{20, Goods::Lives, 0, kMaxLives, kMaxLives};
    case kItemBrush:
        return items(kItemBrush, 1, 20, kShopCeiling);
    case kItemScissors:
        return items(kItemScissors, 4, 40, kShopCeiling);
    case kItemExtraMoves:
        return items(kItemExtraMoves, 4, 20, kShopCeiling);
    default:
        // Price, units and ceiling are all 0, so buy leaves the holdings unchanged.
        return Offer{};
    }
}

Offer itemDialogOffer(int itemId) {
    switch (itemId) {
    case kItemExtraMoves:
        return items(kItemExtraMoves, 4, 20, 0);
    case kItemBrush:
        return items(kItemBrush, 1, 20, 0);
    case kItemScissors:
        return items(kItemScissors, 4, 40, 0);
    case kItemLineBooster:
    case kItemColourBombBooster:
        return items(itemId, 1, 20, 0);
    default:
        return items(itemId, 0, 0, 0);
    }
}

}  // namespace kelvo
