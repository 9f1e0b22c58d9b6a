#!/usr/bin/python3
# Writes every picture of the game (English under images/, Chinese under zhimages/, board pictures under map/).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import candies  # noqa: E402
import dialogs  # noqa: E402
import digits  # noqa: E402
import draw  # noqa: E402
import icons  # noqa: E402
import items  # noqa: E402
import manifest  # noqa: E402
import screens  # noqa: E402
import widgets as wd  # noqa: E402
import worldmap  # noqa: E402
from draw import save_jpg, save_png  # noqa: E402
from words import word  # noqa: E402

LANGS = (("en", "images"), ("zh", "zhimages"))


def localised_pictures(lang):
    """Every picture that carries words, for one language: name -> image."""
    p = {}
    p["gamelayer_top.png"] = screens.level_top(lang)
    p["levelcomplete.png"] = dialogs.banner(lang, "level_complete", wd.GOLDEN)
    p["levelfailed.png"] = dialogs.banner(lang, "level_failed", wd.BLUE)
    p["tst1.png"] = dialogs.notice(lang, "bought", 320, 90, wd.PRIMARY, 26)
    p["tst2.png"] = dialogs.notice(lang, "no_moves", 380, 110, wd.PINKISH, 26)
    p["itemError.png"] = dialogs.notice(lang, "item_error", 360, 100, wd.RED_SOFT, 24)
    p["uibg6.png"] = dialogs.passed(lang)
    p["uibg7.png"] = dialogs.failed(lang)
    p["uibg8.png"] = dialogs.pre_level(lang)
    p["uibg9_notneedbuy.png"] = dialogs.no_coins(lang)
    p["uibg10.png"] = dialogs.lives_dialog(lang, can_buy=False)
    p["uibg10_needbuy.png"] = dialogs.lives_dialog(lang, can_buy=True)
    p.update(wd.button_set("startgame", 220, 76, word("start", lang), wd.PRIMARY, 38))
    p["startgame.png"] = p.pop("startgame")
    p["startgame2.png"] = p.pop("startgame2")
    for name, key, colour in (("an_cw", "retry", wd.SECONDARY), ("an_xyg", "next", wd.PRIMARY),
                              ("an_qd", "ok", wd.PRIMARY)):
        w = 160 if name == "an_qd" else 170
        pair = wd.button_set(name, w, 64, word(key, lang), colour, 32)
        p[name + ".png"] = pair[name]
        p[name + "2.png"] = pair[name + "2"]
    p["an_zlyc.png"] = wd.label_button(170, 64, word("more_moves", lang), wd.PRIMARY, size=30)
    p["an_pass2.png"] = wd.disabled_button(170, 64, word("next", lang))
    p["an_jx.png"] = wd.label_button(200, 60, word("continue", lang), wd.PRIMARY, size=30)
    p["an_js.png"] = wd.label_button(200, 60, word("end_level", lang), wd.SECONDARY, size=30)
    p["an_ksyx.png"] = screens.title_start(lang, False)
    p["an_ksyx2.png"] = screens.title_start(lang, True)
    p["bt5.png"] = dialogs.caption_ribbon(lang, "shop", 260, 76, wd.PINKISH)
    p["bt8.png"] = dialogs.caption_ribbon(lang, "quit_level", 330, 76, wd.PINKISH)
    p["fengmian_logo.png"] = screens.logo(lang)
    p["maplayer_shop.png"] = screens.shop_button(lang)
    p["full.png"] = screens.full_indicator(lang, True)
    p["full_no.png"] = screens.full_indicator(lang, False)
    p["help.png"] = dialogs.help_page(lang)
    p["dailyreward_title.png"] = dialogs.daily_title(lang)
    for row in (1001, 1002, 1003, 1004):
        p[f"dj_shop_{row}_tip.png"] = items.shop_tip(row, lang)
    for item in (1001, 1002, 1003, 1005, 1006):
        p[f"dj_{item}_infor.png"] = items.item_info(item, lang)
    return p


def plain_pictures():
    p = {}
    p["gamelayer_bottom.png"] = screens.level_bottom()
    p["z_daojudiban.png"] = screens.item_slot()
    p["jdt1.png"] = screens.star_bar()
    p["xx1.png"] = wd.star_picture(34, False)
    p["xx2.png"] = wd.star_picture(34, True)
    p["dxx1.png"] = wd.star_picture(86, False)
    p["dxx2.png"] = wd.star_picture(86, True)
    for n in range(4):
        p[f"x{n}.png"] = wd.star_row(n)
    p["djsl.png"] = wd.count_badge()
    p["an_cd.png"] = screens.menu_button(False)
    p["an_cd2.png"] = screens.menu_button(True)
    p["font2.png"] = digits.big_digits()
    p["font4.png"] = digits.small_digits()
    p["gb.png"] = wd.close_button()
    p["bt7.png"] = dialogs.level_caption()
    p["uibg2.png"] = dialogs.quit_level_bg()
    p["uibg4.png"] = dialogs.shop_bg()
    p["uibg5.png"] = dialogs.item_dialog_bg()
    p["dt1.png"] = dialogs.progress_row()
    p["zzx.png"] = dialogs.progress_icon()
    p["fengmian_bottom.png"] = screens.title_bottom()
    p["maplayer_bottom.png"] = screens.map_bottom()
    p["maplayer_gbdb.png"] = screens.coin_bar()
    p["maplayer_smzdb.png"] = screens.lives_bar()
    p["mapicon1.png"] = worldmap.level_icon()
    p["szdb.png"] = screens.side_panel()
    p["an_ye.png"] = screens.side_button(icons.music_note, wd.BLUE)
    p["2an_ye.png"] = screens.side_button(icons.music_note, wd.BLUE, off=True)
    p["an_yx.png"] = screens.side_button(icons.speaker, wd.BLUE)
    p["2an_yx.png"] = screens.side_button(icons.speaker, wd.BLUE, off=True)
    p["an_bz.png"] = screens.side_button(icons.question, wd.PRIMARY)
    p["an_tc.png"] = screens.side_button(icons.exit_door, wd.SECONDARY)
    p["an_shop.png"] = items.buy_button(False)
    p["an_shop2.png"] = items.buy_button(True)
    p["dailyreward_bg.png"] = dialogs.daily_reward_bg()
    p["dailyreward_reward_1.png"] = dialogs.daily_slot(False, True)
    p["dailyreward_rewarded_1.png"] = dialogs.daily_slot(False, False)
    p["dailyreward_reward_2.png"] = dialogs.daily_slot(True, True)
    p["dailyreward_rewarded_2.png"] = dialogs.daily_slot(True, False)
    for f in screens.FRUITS:
        p[f + ".png"] = screens.fruit(f)
    for item in (1001, 1002, 1003):
        p[f"dj_{item}.png"] = items.item_picture(item, 90)
    for item in (1005, 1006):
        p[f"dj_{item}.png"] = items.item_picture(item, 80)
        p[f"dj_{item}_pressed.png"] = items.item_picture(item, 80, pressed=True)
    for row in (1001, 1002, 1003, 1004):
        p[f"dj_shop_{row}.png"] = items.shop_picture(row)
    return p


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print("usage: make_pictures.py [OUT_ASSETS_DIR]", file=sys.stderr)
        return 2
    out = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..",
                                                                      "assets"))
    if os.path.exists(out) and not os.path.isdir(out):
        print(f"make_pictures: {out} is not a directory", file=sys.stderr)
        return 2
    missing_fonts = draw.missing_fonts()
    if missing_fonts:
        print("make_pictures: font not installed: " + ", ".join(missing_fonts) +
              " (Debian packages fonts-liberation2 and fonts-noto-cjk)", file=sys.stderr)
        return 1
    written = set()

    def put(rel, img):
        path = os.path.join(out, rel)
        if rel.endswith(".jpg"):
            save_jpg(img, path)
        else:
            save_png(img, path)
        written.add(rel)

    for lang, folder in LANGS:
        for name, img in localised_pictures(lang).items():
            put(f"{folder}/{name}", img)
    for name, img in plain_pictures().items():
        put(f"images/{name}", img)
    put("images/gamebg.jpg", screens.level_background())
    put("images/fengmian_db.jpg", screens.title_background())
    world = worldmap.world_picture()
    for k, tile in worldmap.tiles(world).items():
        put(f"images/map_{k}.jpg", tile)
    # the board pictures write themselves (candy sheet, colour bomb, cell, hint, score pops)
    candies.write_board_pictures(out, lambda img, path: put(os.path.relpath(path, out), img))
    missing = sorted(set(manifest.expected_files()) - written)
    extra = sorted(written - set(manifest.expected_files()))
    if missing or extra:
        for m in missing:
            print(f"make_pictures: not drawn: {m}", file=sys.stderr)
        for e in extra:
            print(f"make_pictures: drawn but not listed: {e}", file=sys.stderr)
        return 1
    print(f"make_pictures: wrote {len(written)} pictures to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
