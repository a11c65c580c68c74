#!/usr/bin/python3
"""Draws the stories' data that the game installs into its cache folder: a few
cut-in pictures (images/cutin/NNNN.png) and animations (images/anim/NNN.csb, a
layout with its timeline, and images/anim/NNN.png, a still) for each of the
stories 17 and 20, under storydata/cNNN/ (story 9's are drawn by
make_story9_art.py). The build packs each story's
folder into one archive (cmake/StoryArchives.cmake). The stories use numbers
of their own, since the cache folder has one namespace (docs/title-flow.md).

    /usr/bin/python3 tools/art/make_story_data_art.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402

OUT = os.path.join(art.REPO_ROOT, "storydata")

# Per story: its folder, cut-in numbers with their captions, the layout
# animation's number and the still's number, and the story's tint. Story 9
# draws its own data with its places and people (make_story9_art.py).
STORIES = [
    (17, "c017", [(1701, "止まった大時計"), (1702, "真夜中の鍵")], 10, 60, (140, 110, 160, 255)),
    (20, "c020", [(2001, "差出人のない手紙"), (2002, "夕暮れの桟橋")], 20, 70, (190, 130, 80, 255)),
]
CUTIN_W, CUTIN_H = 560, 320
STILL = 360
GLOW = 96


def cutin(caption, tint):
    # A case-file card: the story's tint fading into ink, a gold rim, the
    # investigate mark and the caption in the title face.
    body = art.linear_gradient(CUTIN_W, CUTIN_H, [(0.0, art.lighten(tint, 0.15)), (1.0, art.PALETTE["ink"])])
    img = art.masked(body, art.rounded_mask(CUTIN_W, CUTIN_H, 18))
    rim = art.panel(CUTIN_W, CUTIN_H, radius=18, fill=(0, 0, 0, 0), edge=art.PALETTE["panel_edge"], edge_width=5)
    img.alpha_composite(rim)
    icon = art.magnifier_icon(120, art.PALETTE["accent"])
    img.alpha_composite(icon, (CUTIN_W // 2 - 60, 48))
    art.lettering(img, (CUTIN_W // 2, 236), caption, 44, fill=art.PALETTE["text"],
                  outline=art.PALETTE["text_outline"], width=3)
    return img


def still(tint):
    # A lamp-lit vignette: a soft disc of the story's tint on ink.
    img = art.radial_gradient(STILL, STILL, (STILL // 2, STILL // 2), STILL // 2,
                              [(0.0, art.lighten(tint, 0.35)), (0.7, tint), (1.0, (0, 0, 0, 0))])
    icon = art.magnifier_icon(140, art.PALETTE["highlight"])
    img.alpha_composite(icon, (STILL // 2 - 70, STILL // 2 - 70))
    return img


def glow(tint):
    return art.radial_gradient(GLOW, GLOW, (GLOW // 2, GLOW // 2), GLOW // 2,
                               [(0.0, art.PALETTE["highlight"]), (0.5, tint), (1.0, (0, 0, 0, 0))])


def animation(number):
    # Three glows rising over the stage centre and fading, over one second.
    picture = "images/anim/%03d_glow.png" % number
    children, tracks = [], []
    for i, x in enumerate((567, 667, 767)):
        name = "glow%d" % i
        children.append({"type": "sprite", "name": name, "image": picture, "position": [x, 300], "opacity": 0})
        start = i * 10
        tracks.append({"node": name, "property": "opacity",
                       "frames": [{"frame": start, "value": 0}, {"frame": start + 15, "value": 255},
                                  {"frame": start + 40, "value": 0}]})
        tracks.append({"node": name, "property": "position",
                       "frames": [{"frame": start, "value": [x, 300]}, {"frame": start + 40, "value": [x, 450]}]})
    return {
        "version": 1,
        "root": {"type": "node", "name": "anim%03d" % number, "size": [1334, 750], "children": children},
        "timeline": {"duration": 60, "tracks": tracks},
    }


def make(out_root):
    for _story, folder, cutins, anim, still_no, tint in STORIES:
        root = os.path.join(out_root, folder)
        for number, caption in cutins:
            art.save(cutin(caption, tint), root, "images/cutin/%04d.png" % number)
        art.save(still(tint), root, "images/anim/%03d.png" % still_no)
        art.save(glow(tint), root, "images/anim/%03d_glow.png" % anim)
        art.write_json(root, "images/anim/%03d.csb" % anim, animation(anim))


if __name__ == "__main__":
    art.run(make, default_out=OUT)
