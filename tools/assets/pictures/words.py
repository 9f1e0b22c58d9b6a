# Every word printed on a picture, in English and Chinese; the generator draws one variant per language.
WORDS = {
    "logo_title": ("Kelvo", "凯乐糖果"),
    "logo_sub": ("Sweet Swap", "甜蜜消消乐"),
    "play": ("Play", "开始游戏"),
    "start": ("Start", "开始"),
    "retry": ("Retry", "重玩"),
    "next": ("Next", "下一关"),
    "more_moves": ("+5 Moves", "再来5步"),
    "continue": ("Continue", "继续游戏"),
    "end_level": ("End Level", "结束关卡"),
    "ok": ("OK", "确定"),
    "shop": ("Shop", "商店"),
    "full": ("FULL", "已满"),
    "refill": ("REFILL", "补充"),
    "level": ("Level", "关卡"),
    "score": ("Score", "得分"),
    "target": ("Target", "目标"),
    "moves": ("Moves", "步数"),
    "boosters": ("Boosters", "开局道具"),
    "get_ready": ("Get Ready!", "准备开始！"),
    "well_done": ("Well Done!", "过关啦！"),
    "level_over": ("Level Over", "关卡结束"),
    "level_complete": ("Level Complete!", "过关成功！"),
    "level_failed": ("Level Failed", "挑战失败"),
    "quit_level": ("Quit Level?", "退出关卡？"),
    "daily_reward": ("Daily Reward", "每日奖励"),
    "no_moves": (["No more moves!", "Shuffling..."], ["没有可以消除的了！", "重新洗牌……"]),
    "bought": (["Purchase successful!"], ["购买成功！"]),
    "item_error": (["You can hold", "at most 30 of these"], ["这个道具", "最多只能拥有30个"]),
    "lives_refill": (["Need more lives?", "Refill all 5 lives", "for 20 coins"], ["生命不够了？", "20金币补满5条生命"]),
    "lives_full": (["Your lives are full!", "Go and play!"], ["生命已满！", "快去闯关吧！"]),
    "no_coins": (["Not enough coins!", "Come back every day", "for free coins."], ["金币不足！", "每天登录", "可以领取免费金币"]),
    "tip_1001": (["Refill lives", "back to 5"], ["生命", "补满5条"]),
    "tip_1002": (["Brush x1", "make a special"], ["魔法刷 x1", "变出特殊糖果"]),
    "tip_1003": (["Scissors x4", "snip one candy"], ["剪刀 x4", "剪掉一颗糖果"]),
    "tip_1004": (["+5 Moves x4", "five more moves"], ["加5步 x4", "多走五步"]),
    "infor_1001": (["+5 Moves: adds five moves", "to the level you are playing.", "4 for 20 coins"],
                   ["加5步：为当前关卡", "增加五步。", "20金币购买4个"]),
    "infor_1002": (["Brush: tap a candy to turn", "it into a special candy.", "1 for 20 coins"],
                   ["魔法刷：点一颗糖果，", "把它变成特殊糖果。", "20金币购买1个"]),
    "infor_1003": (["Scissors: tap a candy", "to snip it off the board.", "4 for 40 coins"],
                   ["剪刀：点一颗糖果，", "把它从棋盘上剪掉。", "40金币购买4个"]),
    "infor_1005": (["Special Start: a striped candy", "or a bomb waits on the board.", "1 for 20 coins"],
                   ["特殊开局：开局时出现", "一颗条纹糖或炸弹糖。", "20金币购买1个"]),
    "infor_1006": (["Colour Bomb Start: a colour", "bomb waits on the board.", "1 for 20 coins"],
                   ["彩虹开局：开局时出现", "一颗彩虹糖果炸弹。", "20金币购买1个"]),
    "help_title": ("How to Play", "游戏玩法"),
    "help_1": (["Swap two neighbouring candies", "to line up 3 or more of a kind."],
               ["交换相邻的两颗糖果，", "让三颗或更多同色糖果连成一线。"]),
    "help_2": (["Line up 4: a striped candy", "clears its whole row or column."],
               ["四颗连线：得到条纹糖，", "可以消除整行或整列。"]),
    "help_3": (["Make an L or T: a bomb", "blasts the candies around it."],
               ["L形或T形：得到炸弹糖，", "炸掉周围的糖果。"]),
    "help_4": (["Line up 5: a colour bomb", "clears every candy of one colour."],
               ["五颗连线：得到彩虹糖，", "消除同一种颜色的全部糖果。"]),
    "help_5": (["Reach the target score before", "your moves run out: 1 to 3 stars!"],
               ["在步数用完前达到目标分数，", "获得1到3颗星！"]),
}


def word(key, lang):
    en, zh = WORDS[key]
    return zh if lang == "zh" else en


def lines(key, lang):
    w = word(key, lang)
    return w if isinstance(w, list) else [w]
