# The list of every picture the game loads, which ones carry words (and so have a zh variant), and fixed sizes.

# Pictures with words: loaded through the language-specific name, so each exists under images/ and zhimages/.
LOCALISED = [
    "gamelayer_top.png", "levelcomplete.png", "levelfailed.png", "tst1.png", "tst2.png", "itemError.png",
    "uibg6.png", "uibg7.png", "uibg8.png", "uibg9_notneedbuy.png", "uibg10.png", "uibg10_needbuy.png",
    "startgame.png", "startgame2.png", "an_cw.png", "an_cw2.png", "an_xyg.png", "an_xyg2.png", "an_zlyc.png",
    "an_pass2.png", "an_jx.png", "an_js.png", "an_qd.png", "an_qd2.png", "an_ksyx.png", "an_ksyx2.png",
    "bt5.png", "bt8.png", "fengmian_logo.png", "maplayer_shop.png", "full.png", "full_no.png", "help.png",
    "dailyreward_title.png",
] + [f"dj_shop_{i}_tip.png" for i in (1001, 1002, 1003, 1004)] + [
    f"dj_{i}_infor.png" for i in (1001, 1002, 1003, 1005, 1006)]

# Pictures without words, only under images/.
PLAIN = [
    "gamebg.jpg", "gamelayer_bottom.png", "z_daojudiban.png", "jdt1.png", "xx1.png", "xx2.png", "djsl.png",
    "an_cd.png", "an_cd2.png", "tiletips.png", "item_select_tip.png", "font2.png", "font4.png", "dxx1.png",
    "dxx2.png", "gb.png", "bt7.png", "uibg2.png", "uibg4.png", "uibg5.png", "dt1.png", "zzx.png",
    "fengmian_db.jpg", "fengmian_bottom.png", "maplayer_bottom.png", "maplayer_gbdb.png", "maplayer_smzdb.png",
    "mapicon1.png", "szdb.png", "an_ye.png", "2an_ye.png", "an_yx.png", "2an_yx.png", "an_bz.png", "an_tc.png",
    "an_shop.png", "an_shop2.png", "dailyreward_bg.png", "dailyreward_reward_1.png", "dailyreward_reward_2.png",
    "dailyreward_rewarded_1.png", "dailyreward_rewarded_2.png",
    "f_pingguo1.png", "f_pingguo2.png", "f_pingguo3.png", "f_caomei1.png", "f_caomei2.png", "f_li.png",
    "f_xigua.png", "f_xigua2.png", "f_xiangjiao.png",
    "dj_1005_pressed.png", "dj_1006_pressed.png",
] + [f"map_{k}.jpg" for k in range(1, 31)] + [f"x{n}.png" for n in range(4)] + [
    f"tile_score_{n}.png" for n in range(4)] + [f"dj_{i}.png" for i in (1001, 1002, 1003, 1005, 1006)] + [
    f"dj_shop_{i}.png" for i in (1001, 1002, 1003, 1004)]

# Board pictures under map/.
MAP = ["candy.png", "candy_bomb.png", "dx.png"]

# Sizes the code depends on (width, height); "min" entries are lower bounds.
FIXED = {
    "map/candy.png": (300, 200),
    "map/candy_bomb.png": (50, 50),
    "images/font2.png": (320, 43),
    "images/font4.png": (190, 32),
    "images/gamebg.jpg": (480, 800),
    "images/fengmian_db.jpg": (480, 800),
    "images/tiletips.png": (50, 50),
}
FIXED.update({f"images/map_{k}.jpg": (400, 400) for k in range(1, 31)})
MIN_SIZE = {"map/dx.png": (50, 50)}
FIXED_WIDTH = {"images/jdt1.png": 280}
# Pairs drawn in each other's place: they must have one size.
SAME_SIZE = [("full.png", "full_no.png"), ("startgame.png", "startgame2.png"), ("an_cw.png", "an_cw2.png"),
             ("an_xyg.png", "an_xyg2.png"), ("an_qd.png", "an_qd2.png"), ("an_ksyx.png", "an_ksyx2.png"),
             ("an_cd.png", "an_cd2.png"), ("an_ye.png", "2an_ye.png"), ("an_yx.png", "2an_yx.png"),
             ("an_shop.png", "an_shop2.png"), ("dj_1005.png", "dj_1005_pressed.png"),
             ("dj_1006.png", "dj_1006_pressed.png"), ("xx1.png", "xx2.png"), ("dxx1.png", "dxx2.png"),
             ("uibg10.png", "uibg10.png")]


def expected_files():
    """Every path relative to the assets directory that must exist."""
    files = [f"images/{n}" for n in LOCALISED + PLAIN]
    files += [f"zhimages/{n}" for n in LOCALISED]
    files += [f"map/{n}" for n in MAP]
    return files
