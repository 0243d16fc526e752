"""The localized texts: keys are the English texts, values one string per language 0..10."""
import os
import plistlib

# order of the game's languages: Chinese (Simplified), French, German, Spanish, Russian,
# Korean, Japanese, Dutch, Arabic, Hindi, English
TEXTS = {
    "Score": ["得分", "Score", "Punkte", "Puntos", "Очки", "점수", "スコア", "Score", "النتيجة", "स्कोर", "Score"],
    "Close Eyes": ["闭上眼睛", "Ferme les yeux", "Augen zu", "Cierra los ojos", "Закрой глаза", "눈 감기", "めをとじて",
                   "Ogen dicht", "أغمض عينيك", "आँखें बंद करो", "Close Eyes"],
    "Affection": ["亲亲抱抱", "Câlin", "Kuscheln", "Cariño", "Ласка", "사랑해", "なでなで", "Knuffel", "حنان", "प्यार",
                  "Affection"],
    "Tongue": ["吐舌头", "Tire la langue", "Zunge raus", "Saca la lengua", "Покажи язык", "메롱", "あっかんべー",
               "Tong uitsteken", "أخرج لسانك", "जीभ दिखाओ", "Tongue"],
    "Rotate": ["转圈圈", "Tourne", "Drehen", "Gira", "Кувырок", "빙글빙글", "くるりん", "Draaien", "استدر", "घूमो",
               "Rotate"],
    "Sit Down": ["坐下", "Assis", "Sitz", "Siéntate", "Сидеть", "앉아", "おすわり", "Zit", "اجلس", "बैठो", "Sit Down"],
    "Play Dead": ["装死", "Fais le mort", "Tot stellen", "Hazte el muerto", "Замри", "죽은 척", "しんだふり",
                  "Dood spelen", "تظاهر بالموت", "मरने का नाटक", "Play Dead"],
    "Jump": ["跳一跳", "Saute", "Spring", "Salta", "Прыгай", "점프", "ジャンプ", "Spring", "اقفز", "कूदो", "Jump"],
    "Dance": ["跳舞", "Danse", "Tanzen", "Baila", "Танцуй", "춤추기", "おどって", "Dansen", "ارقص", "नाचो", "Dance"],
}
# Other texts the game draws with its fonts (labels made in code).
OTHER_TEXT = "0123456789:%/ Score 01:00 100 120 140 160"


def register():
    for k, v in TEXTS.items():
        assert len(v) == 11, k


def all_characters():
    chars = set(OTHER_TEXT)
    for k, v in TEXTS.items():
        chars |= set(k)
        for s in v:
            chars |= set(s)
    return chars


def write_all(out):
    with open(os.path.join(out, "MultiLanguage.plist"), "wb") as f:
        f.write(plistlib.dumps(TEXTS, fmt=plistlib.FMT_XML, sort_keys=True))
