#!/usr/bin/python3
"""Draws the terms-of-use and inquiry dialog and writes its pages: the terms
("images/Main/Agreement.csb" with the scrolling text's frame
"images/Main/AgreementScroll.csb"), the inquiry form ("Inquiry.csb": where the
game puts its radio buttons and edit boxes), the thanks page ("Thanks.csb"),
the radio button and edit-box pictures, and the terms text itself
("text/agreement.txt").

The game dims the screen behind each page, grows it from the centre, fills
the scroll view with the text in white at 28 points, 31 points a line, each
line cut at 36 characters; it adds three radio buttons at (200 + 400 i, 500)
with their labels centred at (260 + 400 i, 500), and an edit box over each
placeholder ("body", "addr", "name"), black text at 30 points.

    /usr/bin/python3 tools/art/make_agreement_art.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

W, H = 1334, 750
P = art.PALETTE
D = "images/Main/agreement/"

LINE_CHARS = 36          # the game cuts every line of the terms at this many characters
PAGE_SIZE = (1230, 720)  # the terms and the form, centred
THANKS_SIZE = (900, 440)
SCROLL_AT, SCROLL_SIZE = (137, 160), (1060, 450)   # bottom left of the scroll view
BUTTON_SIZE = (300, 72)
RADIO = 48
BOXES = {  # placeholder: centre, size (the edit box the game makes takes both)
    "addr": ((770, 418), (820, 58)),
    "name": ((770, 346), (820, 58)),
    "body": ((770, 212), (820, 168)),
}
CAPTIONS_X = 330  # right edge of the form's captions

TERMS_TITLE = "Mirokan 利用規約"
TERMS_PREAMBLE = ("この利用規約（以下「本規約」）は、Mirokan制作チーム（以下「制作チーム」）が提供するゲーム"
                  "「Mirokan」（以下「本アプリ」）を利用する際の条件を定めるものです。ご利用の前に、"
                  "本規約をお読みください。")
TERMS = [
    ("適用", ["本規約は、本アプリを利用するすべての方（以下「利用者」）に適用されます。利用者は、本アプリを"
              "利用した時点で、本規約に同意したものとみなされます。"]),
    ("本アプリの内容", ["本アプリは、探偵を主人公とする物語を読み進め、推理を楽しむゲームです。収められた物語、"
                     "画像、音楽その他の内容は、予告なく変わることがあります。"]),
    ("利用料金", ["本アプリのダウンロードおよび利用に必要な通信料は、利用者の負担となります。"]),
    ("権利の帰属", ["本アプリに含まれる文章、画像、音楽、プログラムその他の著作物の権利は、制作チームまたは"
                 "正当な権利者に帰属します。"]),
    ("禁止事項", ["利用者は、次の行為をしてはなりません。",
               "(1) 本アプリを複製、改変、解析すること",
               "(2) 本アプリの内容を許可なく配布、販売、公開すること",
               "(3) 法令または公序良俗に反する行為",
               "(4) 制作チームまたは第三者の権利や利益を損なう行為",
               "(5) 本アプリの提供を妨げる行為"]),
    ("保存データ", ["進み具合は端末の中に自動で保存されます。端末の故障、機種の変更、本アプリの削除などで"
                 "保存データが失われても、制作チームはその復元の責任を負いません。"]),
    ("個人情報", ["お問い合わせでお送りいただいたメールアドレス、お名前、端末の情報は、お問い合わせへの回答と"
               "本アプリの改善にのみ使い、法令に基づく場合を除き、第三者に提供しません。"]),
    ("お問い合わせ", ["本アプリについてのお問い合わせは、本アプリの中のお問い合わせフォームから、メールで"
                  "お送りください。お返事までお時間をいただくことがあります。"]),
    ("内容の変更と提供の終了", ["制作チームは、利用者に前もって知らせることなく、本アプリの内容を変更し、"
                          "または提供を終えることがあります。"]),
    ("免責", ["制作チームは、本アプリが利用者の目的に合うこと、不具合が起きないことを保証しません。本アプリの"
            "利用で利用者に生じた損害について、制作チームは、その故意または重大な過失による場合を除き、"
            "責任を負いません。"]),
    ("規約の変更", ["制作チームは、必要に応じて本規約を変更できます。変更後の本規約は、本アプリの中に"
                 "示した時から効力を持ちます。"]),
    ("準拠法と管轄", ["本規約は日本の法律に従って解釈されます。本アプリについて争いが生じたときは、制作チームの"
                  "所在地を受け持つ地方裁判所を、第一審の専属的な合意管轄裁判所とします。"]),
]
TERMS_END = ["以上", "", "2026年12月 制定"]

INQUIRY_NOTE = "書き終えて「送信する」を押すと、メールアプリが開きます。"
THANKS_LINES = ["お問い合わせの内容をメールアプリに用意しました。",
                "メールアプリで内容を確かめ、送信してください。",
                "ご意見をお寄せいただき、ありがとうございます。"]


def node(kind, name, position=None, **fields):
    n = {"type": kind, "name": name}
    if position is not None:
        n["position"] = [position[0], position[1]]
    n.update(fields)
    return n


def button_node(name, at, stem):
    return node("button", name, at, normal=D + stem + ".png", pressed=D + stem + "_on.png")


def balanced_lines(paragraph, width, shortest=8):
    """The paragraph in lines of at most `width` characters; when its last
    line would be shorter than `shortest` (a lone "す。"), the lines are made a
    little narrower, never more of them, until the last one holds enough."""
    lines = art.wrap_japanese(paragraph, width)
    for w in range(width, 0, -1):
        narrower = art.wrap_japanese(paragraph, w)
        if len(narrower) > len(lines):
            break
        if len(narrower) == 1 or len(narrower[-1]) >= shortest:
            return narrower
    return lines


def terms_text():
    """The terms as the game shows them: a heading, the preamble, numbered
    articles with their bodies indented by one full-width space, every line
    at most 36 characters so the game's own cut never falls mid-line."""
    out = [TERMS_TITLE, ""]
    out += balanced_lines(TERMS_PREAMBLE, LINE_CHARS)
    for number, (heading, paragraphs) in enumerate(TERMS, 1):
        out += ["", "第%d条（%s）" % (number, heading)]
        for paragraph in paragraphs:
            out += ["　" + line for line in balanced_lines(paragraph, LINE_CHARS - 1)]
    out += [""] + TERMS_END
    assert all(len(line) <= LINE_CHARS for line in out), "a line of the terms is longer than the game's cut"
    return "\n".join(out) + "\n"


# --- pictures ---------------------------------------------------------------

def page_panel():
    """The dialog's body as a nine-slice picture: navy, a gold rim, rounded."""
    return art.panel(96, 96, radius=26, fill=art.with_alpha(P["ink"], 248), edge_width=4)


def inset_panel():
    """The dark well the terms scroll in."""
    return art.panel(48, 48, radius=12, fill=(6, 8, 14, 255), edge=P["accent_dark"], edge_width=2)


def edit_box(multi_line):
    """Light paper with a dark gold rim; the game stretches its middle third."""
    fill = (252, 249, 240, 255) if multi_line else (250, 247, 238, 255)
    img = art.panel(48, 48, radius=10, fill=fill, edge=P["accent_dark"], edge_width=2)
    # A faint shadow inside the top edge: a field to write in, not a button.
    d = ImageDraw.Draw(img)
    d.line([(10, 3), (37, 3)], fill=(150, 130, 100, 110), width=1)
    return img


def radio(on):
    """48 x 48, the ring drawn in the left part: the game centres the picture
    at x = 200 + 400 i and the label's centre 60 points to the right, so a
    three-character label starts about 15 points right of that centre."""
    s = art.SUPERSAMPLE
    n = RADIO
    big = Image.new("RGBA", (n * s, n * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    x0, y0, r = 1 * s, (n // 2 - 15) * s, 30 * s
    d.ellipse([x0, y0, x0 + r, y0 + r], fill=(22, 30, 52, 255), outline=P["panel_edge"], width=3 * s)
    if on:
        k = 7 * s
        d.ellipse([x0 + k, y0 + k, x0 + r - k, y0 + r - k], fill=P["accent"])
        d.ellipse([x0 + k + 3 * s, y0 + k + 2 * s, x0 + k + 8 * s, y0 + k + 7 * s], fill=P["highlight"])
    return big.resize((n, n), Image.BOX)


def heading(text, width=640):
    img = Image.new("RGBA", (width, 70), (0, 0, 0, 0))
    art.lettering(img, (width / 2, 30), text, 40, "mincho", fill=P["accent"], width=2, anchor="mm", spacing=6)
    d = ImageDraw.Draw(img)
    d.line([(width / 2 - 180, 62), (width / 2 + 180, 62)], fill=art.with_alpha(P["accent"], 170), width=2)
    return img


def caption(text, size=28, anchor="rm", fill=None, width=None):
    w = width or int(art.lettering_width(text, size, "gothic")) + 16
    img = Image.new("RGBA", (w, size + 16), (0, 0, 0, 0))
    x = {"r": w - 6, "l": 6, "m": w / 2}[anchor[0]]
    art.lettering(img, (x, img.height / 2), text, size, "gothic", fill=fill or P["text"], width=2, anchor=anchor)
    return img


def lines_picture(lines, size, pitch):
    w = int(max(art.lettering_width(t, size, "gothic") for t in lines)) + 16
    img = Image.new("RGBA", (w, pitch * len(lines) + 10), (0, 0, 0, 0))
    for i, line in enumerate(lines):
        art.lettering(img, (w / 2, pitch * i + pitch / 2 + 5), line, size, "gothic", width=2, anchor="mm")
    return img


# --- layouts ----------------------------------------------------------------

def page_root(name, children, size=PAGE_SIZE):
    panel = node("nineSlice", "panel", [W / 2, H / 2], image=D + "panel.png", size=list(size))
    return {"version": 1, "root": node("node", name, [0, 0], size=[W, H], children=[panel] + children)}


def agreement_layout():
    sx, sy = SCROLL_AT
    sw, sh = SCROLL_SIZE
    top = H / 2 + PAGE_SIZE[1] / 2
    return page_root("Agreement", [
        node("sprite", "heading", [W / 2, top - 46], image=D + "heading_agreement.png"),
        node("nineSlice", "text_well", [sx + sw / 2 - 2, sy + sh / 2], image=D + "well.png",
             size=[sw + 40, sh + 20]),
        node("sprite", "hint", [sx + sw + 18, sy - 24], image=D + "hint_scroll.png", anchor=[1, 0.5]),
        button_node("close", [W / 2 - 190, 70], "bt_close"),
        button_node("bt_support", [W / 2 + 190, 70], "bt_support"),
    ])


def agreement_scroll_layout():
    sw, sh = SCROLL_SIZE
    return {"version": 1, "root": node("node", "AgreementScroll", [0, 0], size=[W, H], children=[
        node("scrollView", "scroll_view", list(SCROLL_AT), size=[sw, sh], innerSize=[sw, sh], direction="vertical",
             bounce=True),
    ])}


def inquiry_layout():
    top = H / 2 + PAGE_SIZE[1] / 2
    children = [
        node("sprite", "heading", [W / 2, top - 46], image=D + "heading_inquiry.png"),
        node("sprite", "note", [W / 2, top - 150], image=D + "note_inquiry.png"),
        node("sprite", "caption_kind", [CAPTIONS_X - 200, 500], image=D + "caption_kind.png", anchor=[1, 0.5]),
    ]
    for name, (at, size) in BOXES.items():
        picture = "bg_inquiry_editbox.png" if name == "body" else "bg_inquiry_editbox2.png"
        children.append(node("nineSlice", name, list(at), image="images/Main/" + picture, size=list(size)))
        y = at[1] + (size[1] / 2 - 29 if name == "body" else 0)
        children.append(node("sprite", "caption_" + name, [CAPTIONS_X, y], image=D + "caption_%s.png" % name,
                             anchor=[1, 0.5]))
    children.append(button_node("close", [W / 2 - 190, 66], "bt_back"))
    children.append(button_node("ok", [W / 2 + 190, 66], "bt_send"))
    return page_root("Inquiry", children)


def thanks_layout():
    cy = H / 2
    top = cy + THANKS_SIZE[1] / 2
    return page_root("Thanks", [
        node("sprite", "heading", [W / 2, top - 50], image=D + "heading_thanks.png"),
        node("sprite", "message", [W / 2, cy + 20], image=D + "thanks_text.png"),
        button_node("close", [W / 2 - 170, cy - THANKS_SIZE[1] / 2 + 70], "bt_back"),
        button_node("bt_support", [W / 2 + 170, cy - THANKS_SIZE[1] / 2 + 70], "bt_again"),
    ], THANKS_SIZE)


def make(out):
    art.write_text(out, "text/agreement.txt", terms_text())

    art.save(radio(False), out, "images/Main/radio_button_off.png")
    art.save(radio(True), out, "images/Main/radio_button_on.png")
    art.save(edit_box(True), out, "images/Main/bg_inquiry_editbox.png")
    art.save(edit_box(False), out, "images/Main/bg_inquiry_editbox2.png")

    art.save(page_panel(), out, D + "panel.png")
    art.save(inset_panel(), out, D + "well.png")
    art.save_quantized(heading("利用規約"), out, D + "heading_agreement.png")
    art.save_quantized(heading("お問い合わせ"), out, D + "heading_inquiry.png")
    art.save_quantized(heading("送信の準備ができました"), out, D + "heading_thanks.png")
    art.save_quantized(caption("▲▼ 上下になぞると続きを読めます", 20, "rm", art.lighten(P["disabled"], 0.5)), out,
             D + "hint_scroll.png")
    art.save_quantized(caption(INQUIRY_NOTE, 24, "mm", art.lighten(P["disabled"], 0.6)), out, D + "note_inquiry.png")
    art.save_quantized(caption("種類"), out, D + "caption_kind.png")
    art.save_quantized(caption("メールアドレス"), out, D + "caption_addr.png")
    art.save_quantized(caption("お名前"), out, D + "caption_name.png")
    art.save_quantized(caption("内容"), out, D + "caption_body.png")
    art.save_quantized(lines_picture(THANKS_LINES, 28, 48), out, D + "thanks_text.png")
    for stem, label in (("bt_close", "閉じる"), ("bt_support", "お問い合わせ"), ("bt_back", "もどる"),
                        ("bt_send", "送信する"), ("bt_again", "続けて書く")):
        pictures = art.button_set(*BUTTON_SIZE, label)
        art.save(pictures["normal"], out, D + stem + ".png")
        art.save(pictures["pressed"], out, D + stem + "_on.png")

    art.write_json(out, "images/Main/Agreement.csb", agreement_layout())
    art.write_json(out, "images/Main/AgreementScroll.csb", agreement_scroll_layout())
    art.write_json(out, "images/Main/Inquiry.csb", inquiry_layout())
    art.write_json(out, "images/Main/Thanks.csb", thanks_layout())


if __name__ == "__main__":
    art.run(make)
