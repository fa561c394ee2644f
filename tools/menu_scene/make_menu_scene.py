#!/usr/bin/env python3
"""Writes the menu scene (content/scenes/menu.json), the loading screen (content/templates/ui/loading_screen.json)
and the menu's animations (content/anim/menu).

The menu scene holds the menu's interface on one canvas (state screens, level map, counters, side bar, pop-ups)
and its 3D side: a garage built from simple meshes, lit, with the bike on a stand and a spot for the rider, the
menu camera with its brain and one virtual camera per camera state. Run from the repository root after
make_menu_sprites.py: python3 tools/menu_scene/make_menu_scene.py
"""
import json
import math
import os
import sys

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")

WHITE = [1, 1, 1, 1]
DARK = [0.07, 0.09, 0.13, 1]
PANEL = [0.1, 0.13, 0.2, 0.92]
ACCENT = [0.15, 0.45, 0.85, 1]
GOLD = [1.0, 0.8, 0.2, 1]
GREY = [0.55, 0.55, 0.6, 1]
CLEAR = [0, 0, 0, 0]

MIDDLE_CENTER = 4
MIDDLE_LEFT = 3
MIDDLE_RIGHT = 5


# ---------------------------------------------------------------- interface helpers

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    a0 = list(anchor)
    a1 = list(anchor_max if anchor_max is not None else anchor)
    return {"type": "RectTransform", "anchorMin": a0, "anchorMax": a1,
            "pivot": list(pivot if pivot is not None else (0.5, 0.5)),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=(0, 0, 0, 0)):
    """Fills the parent, inset by left, bottom, right, top."""
    l, b, r, t = inset
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [(l - r) / 2, (b - t) / 2], "sizeDelta": [-(l + r), -(b + t)]}


def node(name, rt, components=(), children=(), active=True):
    o = {"name": name, "components": [rt] + list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(color=WHITE, sprite=None, raycast=False, **extra):
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
        c["preserveAspect"] = True
    c.update(extra)
    return c


def text(value, size, color=WHITE, align=MIDDLE_CENTER, bold=False, wrap=False):
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": list(color),
         "horizontalOverflow": 0 if wrap else 1, "verticalOverflow": 1, "raycastTarget": False}
    if bold:
        c["fontStyle"] = 1
    return c


def label(name, value, size, rt=None, color=WHITE, align=MIDDLE_CENTER, bold=False, wrap=False):
    return node(name, rt or stretch(), [text(value, size, color, align, bold, wrap)])


def calls(*targets):
    out = []
    for t in targets:
        out.append(t if isinstance(t, (str, dict)) else {"call": t[0], "arg": t[1]})
    return out


def button(name, rt, caption, on_click, color=ACCENT, key=None, size=28, children=()):
    comps = [image(color, raycast=True), {"type": "Button", "onClick": calls(*on_click)}]
    if key:
        comps.append({"type": "KeyShortcut", "key": key})
    kids = [label(name + "Label", caption, size, bold=True)] if caption else []
    return node(name, rt, comps, kids + list(children))


def ref(obj, component=None):
    r = {"object": obj}
    if component:
        r["component"] = component
    return r


def icon(name, sprite, rt, color=WHITE):
    return node(name, rt, [image(color, "sprites/ui/" + sprite + ".png")])


# ---------------------------------------------------------------- animations

def clip(length, curves, events=(), wrap=None):
    c = {"length": length, "curves": curves}
    if events:
        c["events"] = list(events)
    if wrap:
        c["wrapMode"] = wrap
    return c


def scale_curves(path, keys):
    """keys: (time, uniform scale) pairs, linear between them."""
    out = []
    for axis in "xyz":
        ks = []
        for i, (t, v) in enumerate(keys):
            slope_in = slope_out = 0.0
            if i > 0:
                t0, v0 = keys[i - 1]
                slope_in = (v - v0) / (t - t0)
            if i + 1 < len(keys):
                t1, v1 = keys[i + 1]
                slope_out = (v1 - v) / (t1 - t)
            ks.append([t, v, slope_in, slope_out])
        out.append({"path": path, "property": "localScale." + axis, "keys": ks})
    return out


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def animations():
    folder = os.path.join(CONTENT, "anim", "menu")
    rest = clip(0.1, scale_curves("", [(0, 1), (0.1, 1)]))
    selected = clip(1.2, scale_curves("", [(0, 1.0), (0.6, 1.06), (1.2, 1.0)]), wrap="Loop")
    stars = []
    for k in range(3):
        start = 0.15 + 0.3 * k
        stars += scale_curves("Active/Stars/Star%d" % (k + 1),
                              [(0, 0), (start, 0), (start + 0.15, 1.5), (start + 0.3, 1.0), (1.3, 1.0)])
    give_stars = clip(1.3, stars + scale_curves("", [(0, 1.0), (1.3, 1.0)]),
                      events=[{"time": 1.3, "function": "StarRevealFinished"}])
    shake = clip(0.4, [{"path": "", "property": "localEulerAngles.z",
                        "keys": [[0, 0], [0.08, 6], [0.16, -6], [0.24, 4], [0.32, -3], [0.4, 0]]}])
    reveal_bonus = clip(0.5, scale_curves("", [(0, 0.2), (0.3, 1.15), (0.5, 1.0)]))
    files = {"button-rest": rest, "button-selected": selected, "button-give-stars": give_stars,
             "button-locked": shake, "button-reveal-bonus": reveal_bonus}
    for name, data in files.items():
        write_json(os.path.join(folder, name + ".clip.json"), data)
    write_json(os.path.join(folder, "level_button.controller.json"), {
        "parameters": [{"name": "select", "type": "Bool"}, {"name": "deselect", "type": "Bool"},
                       {"name": "RevealBonus", "type": "Trigger"}],
        "layers": [{
            "name": "Base Layer", "defaultState": "Idle",
            "states": [
                {"name": "Idle", "clip": "anim/menu/button-rest.clip.json"},
                {"name": "Selected", "clip": "anim/menu/button-selected.clip.json", "loop": True},
                {"name": "LevelGiveStars", "clip": "anim/menu/button-give-stars.clip.json"},
                {"name": "LevelLocked", "clip": "anim/menu/button-locked.clip.json"},
                {"name": "RevealBonus", "clip": "anim/menu/button-reveal-bonus.clip.json"}],
            "anyStateTransitions": [
                {"to": "RevealBonus", "duration": 0, "conditions": [{"parameter": "RevealBonus", "mode": "If"}]}],
            "transitions": [
                {"from": "Idle", "to": "Selected", "duration": 0.1,
                 "conditions": [{"parameter": "select", "mode": "If"}]},
                {"from": "Selected", "to": "Idle", "duration": 0.1,
                 "conditions": [{"parameter": "select", "mode": "IfNot"}]},
                {"from": "LevelGiveStars", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0},
                {"from": "LevelLocked", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0},
                {"from": "RevealBonus", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0}]}]})

    marker_rest = clip(0.1, scale_curves("", [(0, 1), (0.1, 1)]))
    marker_reward = clip(1.0, scale_curves("", [(0, 1.0), (0.3, 1.5), (0.6, 0.9), (1.0, 1.0)]),
                         events=[{"time": 1.0, "function": "OnUnlockAnimationFinished"}])
    write_json(os.path.join(folder, "marker-rest.clip.json"), marker_rest)
    write_json(os.path.join(folder, "marker-reward.clip.json"), marker_reward)
    write_json(os.path.join(folder, "reward_marker.controller.json"), {
        "parameters": [{"name": "Reward", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle",
                    "states": [{"name": "Idle", "clip": "anim/menu/marker-rest.clip.json"},
                               {"name": "Reward", "clip": "anim/menu/marker-reward.clip.json"}],
                    "transitions": [
                        {"from": "Idle", "to": "Reward", "duration": 0,
                         "conditions": [{"parameter": "Reward", "mode": "If"}]},
                        {"from": "Reward", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0}]}]})

    bob = clip(0.8, [{"path": "", "property": "localPosition.y",
                      "keys": [[0, 150, 0, 0], [0.4, 165, 0, 0], [0.8, 150, 0, 0]]}], wrap="Loop")
    hide = clip(0.3, scale_curves("", [(0, 1), (0.3, 0)]))
    write_json(os.path.join(folder, "pointer-bob.clip.json"), bob)
    write_json(os.path.join(folder, "pointer-hide.clip.json"), hide)
    write_json(os.path.join(folder, "pointer.controller.json"), {
        "parameters": [{"name": "Hide", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "Bob",
                    "states": [{"name": "Bob", "clip": "anim/menu/pointer-bob.clip.json", "loop": True},
                               {"name": "Hidden", "clip": "anim/menu/pointer-hide.clip.json"}],
                    "anyStateTransitions": [{"to": "Hidden", "duration": 0, "canTransitionToSelf": False,
                                             "conditions": [{"parameter": "Hide", "mode": "If"}]}]}]})


# ---------------------------------------------------------------- tween animator records

def curve01():
    return {"keys": [[0, 0, 0, 2], [1, 1, 0, 0]]}  # eases out


def segment(start, end, time):
    return {"CurveX": curve01(), "SingleValueStart": start, "SingleValueEnd": end, "AnimationTime": time}


def tween_animator(target, group, appear_time=0.25):
    """A widget that pops in (scale) and fades in (alpha) when told Appear and rests hidden in IdleHidden."""
    scale = lambda states: {"Name": "scale", "OwnType": 0, "ObjectToAnimate": ref(target, "Transform"),
                            "AnimationStates": states}
    alpha = lambda states: {"Name": "alpha", "OwnType": 3, "CanvasGroupToAnimate": ref(group, "CanvasGroup"),
                            "AnimationStates": states}
    return {"type": "TweenAnimator",
            "ListOfAnimationSequences": [scale([segment(1, 1, 0.01)]), alpha([segment(1, 1, 0.01)])],
            "ListOfHiddenAnimationSequences": [scale([segment(0.6, 0.6, 0.01)]), alpha([segment(0, 0, 0.01)])],
            "ListOfAppearAnimationSequences": [scale([segment(0.6, 1.08, appear_time * 0.7),
                                                      segment(1.08, 1.0, appear_time * 0.3)]),
                                               alpha([segment(0, 1, appear_time)])],
            "ListOfDisappeaAnimationSequences": [alpha([segment(1, 0, appear_time)])]}


def animated(name, rt, components=(), children=(), active=True):
    """A widget with its own tween animator (and the canvas group it fades)."""
    comps = [{"type": "CanvasGroup"}, tween_animator(name, name)] + list(components)
    return node(name, rt, comps, children, active)


# ---------------------------------------------------------------- level map widgets

def star_row(name, y, size, lit_color, names):
    children = []
    for k in range(3):
        x = (k - 1) * (size + 6)
        children.append(icon(names + "Slot%d" % (k + 1), "star", rect(pos=(x, 0), size=(size, size)),
                             [0, 0, 0, 0.35]))
        children.append(icon(names + "%d" % (k + 1), "star", rect(pos=(x, 0), size=(size, size)), lit_color))
    return node(name, rect(pos=(0, y), size=(3 * size + 12, size)), [], children)


def level_button_template(bonus):
    n = "Bonus" if bonus else "Level"
    w, h = (170, 120) if bonus else (180, 230)
    top = h / 2
    if bonus:
        picture, number, name, theme = (0, 22, w - 16, 52), (0, 22), (0, -14), None
        stars_y, star_size, secrets_y = -36, 18, None
    else:
        picture, number, name, theme = (0, 59, w - 16, 96), (0, -12), (0, -42), (0, -62)
        stars_y, star_size, secrets_y = -87, 26, -105
    active_children = [
        node(n + "ThemePicture", rect(pos=picture[:2], size=picture[2:]), [image(WHITE)]),
        node(n + "NumberPlate", rect(pos=number, size=(64, 40)), [image([0, 0, 0, 0.45])], [
            label(n + "Number", "1", 30 if not bonus else 24, color=WHITE, bold=True)]),
        label(n + "Name", "Level", 18 if not bonus else 15, rect(pos=name, size=(w - 10, 26)), [0.1, 0.1, 0.12, 1],
              bold=True),
        star_row("Stars", stars_y, star_size, GOLD, "Star"),
    ]
    if theme:
        active_children.append(label(n + "ThemeName", "Theme", 14, rect(pos=theme, size=(w - 10, 20)),
                                     [0.25, 0.25, 0.3, 1]))
    if secrets_y is not None:
        active_children.append(node(n + "Secrets", rect(pos=(0, secrets_y), size=(w, 20)), [], [
            icon(n + "SecretIcon", "moneybox", rect(pos=(-22, 0), size=(18, 18))),
            label(n + "SecretCount", "0/0", 14, rect(pos=(14, 0), size=(60, 20)), [0.1, 0.1, 0.12, 1])]))
    if bonus:
        active_children.append(node("GemReward", rect(pos=(0, -36), size=(80, 24)), [], [
            icon("GemRewardIcon", "gem", rect(pos=(-14, 0), size=(22, 22))),
            label("GemRewardText", "+1", 16, rect(pos=(16, 0), size=(40, 24)), WHITE, bold=True)]))
        active_children.append(node("BonusBadge", rect(pos=(0, top - 2), size=(90, 22)), [image(GOLD)], [
            label("BonusBadgeText", "BONUS", 14, color=DARK, bold=True)]))
    border = 4
    gleam = node(n + "Gleam", stretch((-6, -6, -6, -6)), [], [
        node(n + "GleamTop", rect((0, 1), (0, 0), (0, border), (0.5, 1), (1, 1)), [image(GOLD)]),
        node(n + "GleamBottom", rect((0, 0), (0, 0), (0, border), (0.5, 0), (1, 0)), [image(GOLD)]),
        node(n + "GleamLeft", rect((0, 0), (0, 0), (border, 0), (0, 0.5), (0, 1)), [image(GOLD)]),
        node(n + "GleamRight", rect((1, 0), (0, 0), (border, 0), (1, 0.5), (1, 1)), [image(GOLD)])],
        active=False)
    frame = node(n + "Frame", stretch(), [], [
        node(n + "FrameTop", rect((0, 1), (0, 0), (0, 6), (0.5, 1), (1, 1)), [image(WHITE)]),
        node(n + "FrameBottom", rect((0, 0), (0, 0), (0, 6), (0.5, 0), (1, 0)), [image(WHITE)])])
    locked = node(n + "Locked", stretch(), [
        {"type": "CanvasGroup", "alpha": 1}, image([0.05, 0.06, 0.09, 0.82], raycast=True),
        {"type": "Button", "onClick": [n + "ButtonTemplate/LevelButton.OnLockedButtonPressed"]}], [
        label(n + "LockedNumber", "1", 22 if bonus else 30, rect((0.5, 1), (0, -26), (w, 40)), [0.8, 0.8, 0.85, 1],
              bold=True),
        icon(n + "LockIcon", "lock", rect(pos=(0, 0 if bonus else 10), size=(40, 40) if bonus else (48, 48)),
             [0.8, 0.8, 0.85, 1]),
        label(n + "LockedText", "LOCKED", 16, rect((0.5, 0), (0, 22), (w, 24)), [0.8, 0.8, 0.85, 1], bold=True)])
    fields = {
        "type": "LevelButton",
        "OwnRect": ref(n + "ButtonTemplate"),
        "LevelNameText": ref(n + "Name", "Text"),
        "SecretCollectibleNumberText": ref(n + "SecretCount", "Text") if not bonus else None,
        "LevelThemeTexts": [ref(n + "ThemeName", "Text")] if not bonus else [],
        "LevelNumberText": [ref(n + "Number", "Text"), ref(n + "LockedNumber", "Text")],
        "TextsToColor": [],
        "StarObjects": [ref("MainMenu/LevelSelectionPanel/" + n + "ButtonTemplate/Active/Stars/Star%d" % (k + 1)) for k in range(3)],
        "SecretCollectibleParent": ref(n + "Secrets") if not bonus else None,
        "GleamParent": ref(n + "Gleam"),
        "StarParent": ref("MainMenu/LevelSelectionPanel/" + n + "ButtonTemplate/Active/Stars"),
        "ThemeImages": [ref(n + "ThemePicture", "Image")],
        "ThemeImagesToColor": [ref(n + "FrameTop", "Image"), ref(n + "FrameBottom", "Image")],
        "backGroundImages": [ref(n + "ButtonTemplate", "Image")],
        "LockedCanvasGroup": ref(n + "Locked", "CanvasGroup"),
        "ActiveLevelCanvasGroup": ref("MainMenu/LevelSelectionPanel/" + n + "ButtonTemplate/Active", "CanvasGroup"),
        "OwnAnimator": ref(n + "ButtonTemplate", "Animator"),
        "HighLighPointerTemplate": ref("PointerTemplate"),
    }
    if bonus:
        fields["GemRewardParent"] = ref("GemReward")
        fields["BonusThemeImage"] = ref("BonusBadge", "Image")
    root = node(n + "ButtonTemplate", rect((0, 0.5), (0, -50), (w, h)), [
        image([0.3, 0.3, 0.3, 1], raycast=True),
        {"type": "Button", "onClick": [n + "ButtonTemplate/LevelButton.OnButtonClicked"]},
        {"type": "Animator", "controller": "anim/menu/level_button.controller.json"},
        fields], [
        frame, node("Active", stretch(), [{"type": "CanvasGroup"}], active_children), locked, gleam],
        active=False)
    return root


def reward_marker_template(kind):
    n = kind + "Marker"
    sprite = "chest" if kind == "Chest" else "bike"
    return node(n + "Template", rect((0, 0.5), (0, 0), (96, 120)), [
        {"type": "Animator", "controller": "anim/menu/reward_marker.controller.json"},
        {"type": "LevelSeletionRewardSingleUI",
         "RewardRequirementText": ref(n + "Text", "Text"),
         "ColorImages": [ref(n + "Icon", "Image")],
         "DisableObjectWhenClaimed": [ref(n + "Open")],
         "EnableObjectsWhenClaimed": [ref(n + "Claimed")],
         "OwnAnimator": ref(n + "Template", "Animator")}], [
        node(n + "Plate", rect(pos=(0, 0), size=(92, 116)), [image([0.2, 0.24, 0.34, 0.9])]),
        icon(n + "Icon", sprite, rect(pos=(0, 22), size=(64, 48))),
        label(n + "Text", "Beat level 1!", 15, rect(pos=(0, -26), size=(92, 40)), WHITE, wrap=True),
        node(n + "Open", rect(pos=(0, -50), size=(80, 6)), [image(GOLD)]),
        label(n + "Claimed", "CLAIMED", 13, rect(pos=(0, -50), size=(92, 18)), [0.7, 0.9, 0.7, 1], bold=True)],
        active=False)


def pointer_template():
    return node("PointerTemplate", rect(pos=(0, 150), size=(48, 48)), [
        image(GOLD, "sprites/ui/pointer.png"),
        {"type": "Animator", "controller": "anim/menu/pointer.controller.json"},
        {"type": "HighlightPointer", "OwnAnim": ref("PointerTemplate", "Animator")}], active=False)


def level_map_panel():
    content = node("MapContent", rect((0.5, 0), (0, 0), (4000, 0), (0.5, 0.5), (0.5, 1)), [
        {"type": "LevelSelectionUI",
         "DistanceBetweenLevelButtons": 20,
         "levelButtonTemplate": ref("LevelButtonTemplate", "LevelButton"),
         "levelButtonBonusTemplate": ref("BonusButtonTemplate", "LevelButton"),
         "ChestRewardTemplate": ref("ChestMarkerTemplate", "LevelSeletionRewardSingleUI"),
         "BikeRewardTemplate": ref("BikeMarkerTemplate", "LevelSeletionRewardSingleUI"),
         "normalLevelParent": ref("NormalLevels"),
         "bonusLevelParent": ref("BonusLevels"),
         "rewardParent": ref("RewardMarkers"),
         "LevelInfo": ref("LevelInfoLine", "LevelSelectionContinueInfoButton"),
         "revealSpeed": 0.6,
         "RevealAnimationCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}], [
        # Markers are placed for buttons pivoted at their left edge; these are centred, half a pitch further.
        node("RewardMarkers", rect((0, 0.5), (-100, -115), (0, 0), (0, 0.5), (0, 0.5))),
        node("NormalLevels", rect((0, 0.5), (0, -20), (0, 0), (0, 0.5), (0, 0.5))),
        node("BonusLevels", rect((0, 0.5), (0, -155), (0, 0), (0, 0.5), (0, 0.5))),
    ])
    viewport = node("MapViewport", stretch(), [image([0, 0, 0, 0.01], raycast=True), {"type": "RectMask2D"}],
                    [content])
    scroll = node("MapScrollView", stretch((118, 100, 0, 120)), [
        {"type": "ScrollRect", "content": ref("MapContent"), "viewport": ref("MapViewport"),
         "horizontal": True, "vertical": False, "movementType": 1, "elasticity": 0.1, "inertia": True,
         "decelerationRate": 0.135, "onValueChanged": ["MapContent/LevelSelectionUI.OnScrollDone"]}], [viewport])
    info = node("LevelInfoLine", rect((0.5, 0), (0, 58), (640, 70)), [
        image([0.1, 0.13, 0.2, 0.85]), {"type": "LevelSelectionContinueInfoButton",
                                         "LevelNameText": ref("LevelInfoName", "Text"),
                                         "SecretCollectiblesText": ref("LevelInfoSecrets", "Text")}], [
        label("LevelInfoName", "", 28, rect(pos=(0, 12), size=(620, 36)), WHITE, bold=True),
        label("LevelInfoSecrets", "", 18, rect(pos=(0, -18), size=(620, 24)), [0.8, 0.85, 0.9, 1])])
    back = button("MapBackButton", rect((0, 0), (200, 60), (150, 70), (0.5, 0.5)), "BACK",
                  ["MapContent/LevelSelectionUI.OnBackButtonPressed"], color=[0.3, 0.33, 0.4, 1], key="Backspace")
    return node("LevelSelectionPanel", stretch(), [], [
        label("MapTitle", "Choose Level", 44, rect((0.5, 1), (40, -56), (700, 60)), WHITE, bold=True),
        scroll, info, back,
        level_button_template(False), level_button_template(True),
        reward_marker_template("Chest"), reward_marker_template("Bike"), pointer_template()], active=False)


# ---------------------------------------------------------------- menu screens

def counters():
    def counter(name, sprite, x):
        return node(name, rect((1, 1), (x, -38), (150, 48)), [image([0.08, 0.1, 0.16, 0.85])], [
            icon(name + "Icon", sprite, rect((0, 0.5), (26, 0), (36, 36))),
            label(name + "Text", "0", 24, rect((0, 0.5), (90, 0), (100, 40)), WHITE, MIDDLE_LEFT, bold=True)])
    return animated("ResourceCounters", stretch(), [
        {"type": "ResourceInfoUI", "CoinText": ref("CoinsText", "Text"), "GemText": ref("GemsText", "Text"),
         "TicketAmount": ref("TicketsText", "Text"), "NoResourceDuration": 0.6,
         "NoResourceCurve": {"keys": [[0, 0, 8, 8], [0.25, 1, 0, 0], [1, 0, 0, 0]]}}], [
        counter("Coins", "coin", -520), counter("Gems", "gem", -360), counter("Tickets", "ticket", -200)])


def player_card():
    """Name, level badge and experience bar; a gain counts up beside the card, a level-up is told below it."""
    return node("PlayerCard", rect((0, 1), (16, -12), (320, 92), (0, 1)), [
        {"type": "CanvasGroup"}, image([0.05, 0.07, 0.12, 0.8], raycast=True),
        {"type": "PlayerInformationHolderUI", "playerNameText": ref("PlayerName", "Text"),
         "LevelText": ref("PlayerLevel", "Text"), "GeneralText": ref("PlayerLevelUpText", "Text"),
         "ExperienceSlider": ref("PlayerExperienceBar", "Slider"),
         "HandleRect": ref("PlayerExperienceHandle", "RectTransform"),
         "ExperienceCountText": ref("PlayerExperienceCount", "Text"),
         "ExperienceModifierText": ref("PlayerExperienceModifier", "Text"),
         "OwnCanvasGroup": ref("PlayerCard", "CanvasGroup")}], [
        node("PlayerLevelBadge", rect((0, 0.5), (10, 0), (72, 72), (0, 0.5)), [image([0.95, 0.7, 0.15, 1])], [
            node("PlayerExperienceHandle", rect(pos=(0, 0), size=(4, 36), pivot=(0.5, 0)),
                 [image([1, 1, 1, 0.45])]),
            label("PlayerLevel", "1", 36, color=[0.1, 0.1, 0.1, 1])]),
        label("PlayerName", "Player", 24, rect((0, 1), (92, -10), (215, 34), (0, 1)), WHITE, MIDDLE_LEFT),
        node("PlayerExperienceBar", rect((0, 0), (92, 18), (215, 20), (0, 0)), [
            image([0, 0, 0, 0.5]),
            {"type": "Slider", "interactable": False, "transition": 0,
             "fillRect": ref("PlayerExperienceFill", "RectTransform"), "minValue": 0, "maxValue": 1, "value": 0}], [
            node("PlayerExperienceFill", stretch(), [image([0.3, 0.8, 1.0, 1])])]),
        node("PlayerExperienceCount", rect((1, 0.5), (10, 0), (150, 44), (0, 0.5)),
             [text("+0", 30, [1, 0.9, 0.3, 1], MIDDLE_LEFT)], active=False),
        node("PlayerExperienceModifier", rect((1, 0), (10, 0), (150, 28), (0, 0)), [text("", 18, WHITE, MIDDLE_LEFT)],
             active=False),
        label("PlayerLevelUpText", "", 20, rect((0, 0), (0, -4), (320, 28), (0, 1)), [1, 0.9, 0.3, 1],
              MIDDLE_LEFT)])


def settings_button():
    return button("SettingsButton", rect((1, 1), (-12, -14), (108, 48), (1, 1)), "SETTINGS",
                  ["MainMenu/MainMenuUI.ToggleSettingsScreen"], color=[0.25, 0.25, 0.3, 1], size=18)


def name_field(name, rt, on_changed, on_end):
    return node(name, rt, [
        image([0.9, 0.9, 0.95, 1], raycast=True),
        {"type": "InputField", "textComponent": ref(name[:-len("Input")] + "Text", "Text"), "characterLimit": 10,
         "onValueChanged": [on_changed], "onEndEdit": [on_end]}], [
        node(name[:-len("Input")] + "Text", stretch((10, 0, 10, 0)), [text("", 30, [0.1, 0.1, 0.1, 1], MIDDLE_LEFT)])])


def mute_toggle(name, own_type, x, caption):
    """A sound or music switch: a check mark in a frame, green while the sound plays."""
    on, off = [0.3, 0.85, 0.4, 1], [0.45, 0.45, 0.5, 1]
    return node(name, rect(pos=(x, -50), size=(300, 70)), [
        image([0.2, 0.2, 0.25, 1], raycast=True),
        {"type": "Button", "onClick": [name + "/ToggleButtonUI.OnButtonPressed"]},
        {"type": "ToggleButtonUI", "OwnType": own_type, "ToggledColor": on, "NotToggledColor": off,
         "ToggleFrame": ref(name + "Frame", "Image"), "ToggleCheckMark": ref(name + "Check", "Image")}], [
        node(name + "Frame", rect((0, 0.5), (15, 0), (44, 44), (0, 0.5)), [image(off)], [
            node(name + "Back", rect(size=(36, 36)), [image([0.2, 0.2, 0.25, 1])]),
            node(name + "Check", rect(size=(26, 26)), [image(on)])]),
        label(name + "Label", caption, 28, stretch((50, 0, 0, 0)))])


def settings_window():
    """The name, the graphics (shadows), the mute switches; a hidden corner button that with the development
    option opens every level."""
    window = "SettingsMenu/SettingsWindowUI."
    return node("SettingsMenu", stretch(), [
        image([0, 0, 0, 0.7], raycast=True),
        {"type": "SettingsWindowUI", "NameInput": ref("SettingsNameInput", "InputField"),
         "GraphicsText": ref("SettingsGraphicsValue", "Text")}], [
        node("SettingsPanel", rect(size=(720, 560)), [image([0.1, 0.12, 0.18, 1], raycast=True)], [
            label("SettingsTitle", "SETTINGS", 48, rect(pos=(0, 230), size=(600, 70)), bold=True),
            label("SettingsNameLabel", "NAME", 26, rect(pos=(-230, 140), size=(160, 50))),
            name_field("SettingsNameInput", rect(pos=(80, 140), size=(420, 60)), window + "TestForAllowedLetters",
                       window + "OnNameChanged"),
            label("SettingsGraphicsLabel", "GRAPHICS", 26, rect(pos=(-230, 50), size=(160, 50))),
            node("SettingsGraphicsButton", rect(pos=(80, 50), size=(420, 60)), [
                image([0.2, 0.2, 0.25, 1], raycast=True), {"type": "Button", "onClick": [window + "OnGraphicsChanged"]}],
                [label("SettingsGraphicsValue", "", 28)]),
            mute_toggle("SoundToggle", 0, -160, "SOUND"),
            mute_toggle("MusicToggle", 1, 160, "MUSIC"),
            button("SettingsCloseButton", rect(pos=(0, -190), size=(300, 80)), "CLOSE", [window + "CloseSettingsWindow"],
                   key="Escape", size=26),
            node("SettingsHiddenButton", rect((1, 0), (0, 0), (70, 70), (1, 0)), [
                image(CLEAR, raycast=True), {"type": "Button", "onClick": [window + "OnUnlockAllLevelsButtonPressed"]}])])],
        active=False)


def set_name_window():
    """Asks the player's name (before the first tournament)."""
    window = "SetNameWindow/SetNameUI."
    return node("SetNameWindow", stretch(), [
        image([0, 0, 0, 0.7], raycast=True), {"type": "SetNameUI", "NameInput": ref("SetNameInput", "InputField")}], [
        node("SetNamePanel", rect(size=(640, 380)), [image([0.1, 0.12, 0.18, 1], raycast=True)], [
            label("SetNameTitle", "WHAT IS YOUR NAME?", 40, rect(pos=(0, 120), size=(600, 60)), bold=True),
            name_field("SetNameInput", rect(pos=(0, 20), size=(460, 64)), window + "TestForAllowedLetters",
                       window + "OnEditFinished"),
            button("SetNameOkButton", rect(pos=(0, -110), size=(260, 80)), "OK", [window + "CloseWindow"],
                   size=26)])], active=False)


def rate_me_dialog():
    dialog = "RateMeDialog/RateMeDialogUI."
    return node("RateMeDialog", stretch(), [{"type": "RateMeDialogUI", "RayCastBlocker": ref("RateMeBlocker")}], [
        node("RateMeBlocker", stretch(), [image([0, 0, 0, 0.6], raycast=True)], active=False),
        node("RateMePanel", rect(size=(760, 400)), [image([0.1, 0.12, 0.18, 1], raycast=True)], [
            label("RateMeTitle", "ENJOYING THE RIDE?", 44, rect(pos=(0, 120), size=(700, 60)), bold=True),
            label("RateMeText", "Would you rate the game in the store?", 28, rect(pos=(0, 40), size=(700, 50))),
            button("RateMeYesButton", rect(pos=(-240, -100), size=(210, 80)), "YES", [dialog + "OnYesClicked"],
                   color=[0.2, 0.7, 0.3, 1], size=26),
            button("RateMeNoButton", rect(pos=(0, -100), size=(210, 80)), "LATER", [dialog + "OnNoClicked"],
                   color=[0.25, 0.25, 0.3, 1], size=26),
            button("RateMeNeverButton", rect(pos=(240, -100), size=(210, 80)), "NEVER", [dialog + "OnNeverClicked"],
                   color=[0.6, 0.2, 0.2, 1], size=26)])], active=False)


def notification_centre():
    """The experience notifications' queue, on a canvas of its own over the menu's."""
    return {"name": "NotificationCenter", "components": [
        rect(), {"type": "Canvas", "sortingOrder": 60},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
        {"type": "NotificationCenterUI"}]}


def side_bar():
    entries = [("SideLevels", "LEVELS", "OnLevelsPressed"), ("SideTournament", "TOURNEY", "OnTournamentPressed"),
               ("SideShop", "SHOP", "OnShopPressed"), ("SideBike", "BIKE", "OnBikePressed")]
    children = []
    for i, (name, caption, method) in enumerate(entries):
        children.append(animated(name, rect((0.5, 1), (0, -60 - i * 100), (96, 86)), [
            image(WHITE, raycast=True), {"type": "Button", "onClick": ["MenuSideBar/SideBarUI." + method]}], [
            label(name + "Label", caption, 17, color=DARK, bold=True)]))
    return node("MenuSideBar", rect((0, 0.5), (58, 0), (112, 430)), [
        image([0.06, 0.08, 0.12, 0.8]),
        {"type": "SideBarUI", "ActiveColor": [1, 0.8, 0.2, 1], "DeactiveColor": [0.75, 0.78, 0.85, 1],
         "SideBarButtons": [ref(n, "Image") for n, _, _ in entries]},
        {"type": "UIViewAnimationEnabler", "AnimationNormalAppearDelay": 0.06,
         "TweenAnimators": [ref(n, "TweenAnimator") for n, _, _ in entries]}], children, active=False)


def tabs():
    return node("CustomizeButtonParent", rect((0.5, 1), (-190, -40), (330, 56)), [], [
        button("BikeTab", rect((0.5, 0.5), (-84, 0), (160, 52)), "BIKE", ["MainMenu/MainMenuUI.OpenBikeCustomization"],
               size=22),
        button("RiderTab", rect((0.5, 0.5), (84, 0), (160, 52)), "RIDER",
               ["MainMenu/MainMenuUI.OpenCharacterCustomization"], color=[0.3, 0.33, 0.4, 1], size=22)],
        active=False)


def pop_up(name, title, body_children, active=False, components=()):
    return node(name, stretch(), [image([0, 0, 0, 0.55], raycast=True)] + list(components), [
        node(name + "Window", rect(size=(620, 380)), [image(PANEL)], [
            label(name + "Title", title, 38, rect((0.5, 1), (0, -48), (580, 56)), WHITE, bold=True)]
            + list(body_children))], active)


def menu_canvas():
    vignette_upper = node("VignetteUpper", rect((0, 1), (0, 0), (0, 160), (0.5, 1), (1, 1)),
                          [image(WHITE, "sprites/ui/vignette.png")], active=False)
    vignette_upper["components"][1]["preserveAspect"] = False
    vignette_lower = node("VignetteLower", rect((0, 0), (0, 0), (0, 160), (0.5, 0), (1, 0)),
                          [image(WHITE, "sprites/ui/vignette.png")], active=False)
    vignette_lower["components"][1]["preserveAspect"] = False
    vignette_lower["scale"] = [1, -1, 1]
    blur = node("BlurBackdrop", stretch(), [
        {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False}, image([0.05, 0.07, 0.12, 0.78]),
        {"type": "BlurImageOptions", "blurStartTimeFromEnable": 0, "blurTimeTillFinished": 0.3,
         "OwnCanvasGroup": ref("BlurBackdrop", "CanvasGroup"), "BlurImage": ref("BlurBackdrop", "Image")}],
        active=False)
    garage_ui = node("GarageUI", stretch(), [{"type": "GarageUI", "Garage": ref("BikeStand")}], [tabs()],
                     active=False)
    continue_button = button("ContinueButton", rect((1, 0), (-40, 40), (300, 90), (1, 0)), "PLAY",
                             ["MainMenu/MainMenuUI.OnLevelSelectionButtonClicked"], key="Enter")
    reward_window = pop_up("FreeTicketWindow", "Daily Free Reward", [
        node("RewardPicture", rect(pos=(0, 40), size=(160, 120)), [image(WHITE, "sprites/ui/ticket.png")]),
        label("RewardDescription", "", 22, rect(pos=(0, -60), size=(560, 60)), WHITE, wrap=True),
        button("RewardMiddleOk", rect((0.5, 0), (0, 50), (200, 64)), "OK",
               ["FreeTicketWindow/DailyFreeTicketWindow.OnOKPressed"], key="Enter"),
        button("RewardSmallOk", rect((0.5, 0), (-120, 50), (180, 64)), "OK",
               ["FreeTicketWindow/DailyFreeTicketWindow.OnOKPressed"]),
        button("RewardTakeMeThere", rect((0.5, 0), (110, 50), (220, 64)), "TOURNAMENT",
               ["FreeTicketWindow/DailyFreeTicketWindow.OnJoinTournamentPressed"], size=22)], components=[
        {"type": "DailyFreeTicketWindow", "TakeMeThereButton": ref("RewardTakeMeThere"),
         "SmallOkButton": ref("RewardSmallOk"), "MiddleOkButton": ref("RewardMiddleOk"),
         "RewardImage": ref("RewardPicture", "Image"), "TitleText": ref("FreeTicketWindowTitle", "Text"),
         "DescriptionText": ref("RewardDescription", "Text"), "TicketSprite": "sprites/ui/ticket.png"}])
    congratulations = pop_up("CongratulationsScreen", "Chest Unlocked!", [
        node("CongratulationsPicture", rect(pos=(0, 40), size=(160, 110)), [image(WHITE, "sprites/ui/chest.png")]),
        label("CongratulationsText", "", 22, rect(pos=(0, -50), size=(560, 50)), WHITE, wrap=True),
        button("CongratulationsOk", rect((0.5, 0), (-110, 50), (200, 64)), "OK",
               ["CongratulationsScreen/CongratulationsScreenUI.OnOkPressed"], key="Enter"),
        button("CongratulationsEquip", rect((0.5, 0), (110, 50), (200, 64)), "EQUIP",
               ["CongratulationsScreen/CongratulationsScreenUI.OnEquipPressed"])], components=[
        {"type": "CongratulationsScreenUI", "TitleText": ref("CongratulationsScreenTitle", "Text"),
         "ExplainText": ref("CongratulationsText", "Text"), "EquipButton": ref("CongratulationsEquip")}])
    chest = garage_screens.chest_screen()
    confirm = garage_screens.confirmation_dialog()

    def currency_template(kind, sprite):
        name = kind + "RewardTemplate"
        return pop_up(name, "+", [
            icon(name + "Icon", sprite, rect(pos=(-60, 10), size=(90, 90))),
            label(name + "Amount", "0", 56, rect(pos=(50, 10), size=(200, 80)), WHITE, MIDDLE_LEFT, bold=True),
            button(name + "Ok", rect((0.5, 0), (0, 50), (200, 64)), "OK", [name + "/CurrencyRewardScreen.CloseScreen"],
                   key="Enter")], components=[
            {"type": "CurrencyRewardScreen", "CurrencyAmountText": ref(name + "Amount", "Text")}])

    # The pop-ups come first so that their keys are seen before those of the screens below them; the menu
    # moves them to the end of the drawing order when it starts.
    screens = [
        blur, vignette_upper, vignette_lower,
        reward_window, congratulations, chest, confirm,
        rate_me_dialog(), settings_window(), set_name_window(),
        currency_template("Coin", "coin"), currency_template("Gem", "gem"),
        garage_ui,
        garage_screens.bike_screen(),
        garage_screens.rider_screen(),
        garage_screens.shop_screen(),
        tournament_screens.tournament_page(), tournament_screens.bracket_screen(), tournament_screens.lobby_screen(),
        tournament_screens.countdown(),
        level_map_panel(),
        counters(), player_card(), settings_button(), side_bar(), continue_button,
    ]
    cameras = {
        "DefaultVirtualCamera": "CamDefault", "CharacterVirtualCamera": "CamCharacter",
        "HelmetVirtualCamera": "CamHead", "ShirtVirtualCamera": "CamTorso", "PantsVirtualCamera": "CamLegs",
        "BikeVirtualCamera": "CamBike", "LevelUpVirtualCamera": "CamLevelUp", "LevelSelectionCamera": "CamLevels",
        "SettingsCamera": "CamSettings", "ShopCamera": "CamShop", "PvpCamera": "CamPvp",
        "TournamentCamera": "CamTournament"}
    menu = {
        "type": "MainMenuUI",
        "LevelSelection": ref("MapContent", "LevelSelectionUI"),
        "RewardScreenUI": ref("RewardScreen", "RewardScreenUI"),
        "ShopUI": ref("ShopScreen", "ShopUI"),
        "GarageUI": ref("GarageUI"),
        "LevelSelectionUI": ref("LevelSelectionPanel"),
        "CustomizeButtonParent": ref("CustomizeButtonParent"),
        "ContinueButton": ref("ContinueButton"),
        "SettingsButton": ref("SettingsButton"),
        "SettingsMenu": ref("SettingsMenu"),
        "MenuEnvironment": ref("MenuEnvironment"),
        "MenuSideBar": ref("MenuSideBar"),
        "TournamentScreen": ref("TournamentScreen"),
        "PvpScreen": ref("PvpScreen"),
        "PvpEnvironment": ref("PvpEnvironment"),
        "CustomizationEnvironment": ref("CustomizationEnvironment"),
        "GameModeSelectionScreen": ref("GameModeSelectionScreen"),
        "TournamentTimeLeftObject": ref("TournamentTimeLeft"),
        "TournamentTimeLeftText": ref("TournamentTimeLeftText", "Text"),
        "TimeLeftAnimator": ref("TournamentTimeLeft", "Animator"),
        "FreeTicketWindow": ref("FreeTicketWindow"),
        "rateMeDialog": ref("RateMeDialog", "RateMeDialogUI"),
        "resourcesUI": ref("ResourceCounters", "ResourceInfoUI"),
        "playerInformationHolder": ref("PlayerCard", "PlayerInformationHolderUI"),
        "CongratulationsScreen": ref("CongratulationsScreen", "CongratulationsScreenUI"),
        "BlurImage": ref("BlurBackdrop", "BlurImageOptions"),
        "VignetteUpper": ref("VignetteUpper", "Image"),
        "VignetteLower": ref("VignetteLower", "Image"),
        "SideBarUI": ref("MenuSideBar", "SideBarUI"),
        "HeaderText": ref("MapTitle", "Text"),
        "CoinRewardTemplate": ref("CoinRewardTemplate", "CurrencyRewardScreen"),
        "GemRewardTemplate": ref("GemRewardTemplate", "CurrencyRewardScreen"),
        "RewardWindow": ref("FreeTicketWindow", "DailyFreeTicketWindow"),
        "GameModeSelectionScreenScript": ref("GameModeSelectionScreen", "GameModeSelectionScreen"),
        "confirmationWindow": ref("ConfirmationWindow", "ConfirmationWindowUI"),
        "CustomizePlayerUI": ref("RiderScreen", "CustomizePlayerUI"),
        "CustomizeBikeUI": ref("BikeScreen", "BikeCustomizationUI"),
        "ReorderTheseToLastInOrder": [ref(n, "Transform") for n in (
            "FreeTicketWindow", "CongratulationsScreen", "RewardScreen", "ConfirmationWindow", "RateMeDialog",
            "SettingsMenu", "SetNameWindow")],
    }
    for field, obj in cameras.items():
        menu[field] = ref(obj)
    return {"name": "MainMenu", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
        menu], "children": screens}


# ---------------------------------------------------------------- the garage

GARAGE = (400.0, 0.0, 400.0)  # far from where level scenes are built


def cube(name, pos, size, color, rotation=(0, 0, 0), shader="Lit", texture=None):
    material = {"shader": shader, "color": list(color)}
    if texture:
        material["mainTexture"] = texture
    return {"name": name, "position": list(pos), "rotation": list(rotation),
            "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Cube", "size": list(size)},
                            "materials": [material]}]}


def mesh(name, pos, primitive, color, rotation=(0, 0, 0), **params):
    m = {"primitive": primitive}
    m.update(params)
    return {"name": name, "position": list(pos), "rotation": list(rotation),
            "components": [{"type": "MeshRenderer", "mesh": m, "materials": [{"shader": "Lit", "color": list(color)}]}]}


def look_rotation(eye, target):
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


def virtual_camera(name, eye, target, fov=40):
    world_eye = [GARAGE[i] + eye[i] for i in range(3)]
    world_target = [GARAGE[i] + target[i] for i in range(3)]
    return {"name": name, "active": False, "position": world_eye, "rotation": look_rotation(world_eye, world_target),
            "components": [{"type": "VirtualCamera", "priority": 10,
                            "lens": {"fieldOfView": fov, "nearClipPlane": 0.1, "farClipPlane": 200}}]}


def menu_bike():
    """The bike on its stand: the gameplay model's shapes, held still."""
    parts = [
        cube("MenuBikeFrame", (0, 0.82, 0), (0.3, 0.35, 1.05), [0.9, 0.4, 0.1, 1]),
        cube("MenuBikeTank", (0, 1.02, 0.15), (0.34, 0.2, 0.5), [0.95, 0.5, 0.15, 1]),
        cube("MenuBikeSeat", (0, 1.02, -0.35), (0.28, 0.1, 0.55), [0.1, 0.1, 0.12, 1]),
        cube("MenuBikeEngine", (0, 0.53, 0), (0.34, 0.34, 0.77), [0.25, 0.25, 0.25, 1]),
        mesh("MenuBikeFrontTyre", (0, 0.36, 0.72), "Cylinder", [0.08, 0.08, 0.08, 1], (0, 0, 90), radius=0.33,
             height=0.14),
        mesh("MenuBikeRearTyre", (0, 0.36, -0.72), "Cylinder", [0.08, 0.08, 0.08, 1], (0, 0, 90), radius=0.33,
             height=0.14),
        mesh("MenuBikeFrontHub", (0, 0.36, 0.72), "Cylinder", [0.7, 0.7, 0.7, 1], (0, 0, 90), radius=0.12,
             height=0.16),
        mesh("MenuBikeRearHub", (0, 0.36, -0.72), "Cylinder", [0.7, 0.7, 0.7, 1], (0, 0, 90), radius=0.12,
             height=0.16),
        mesh("MenuBikeFork", (0, 0.72, 0.6), "Cylinder", [0.7, 0.7, 0.7, 1], (-20, 0, 0), radius=0.04, height=0.8),
        mesh("MenuBikeSwingArm", (0, 0.45, -0.4), "Cylinder", [0.7, 0.7, 0.7, 1], (80, 0, 0), radius=0.04,
             height=0.65),
        cube("MenuBikeBars", (0, 1.15, 0.5), (0.7, 0.05, 0.05), [0.15, 0.15, 0.15, 1]),
        cube("MenuBikeNumberPlate", (0, 0.95, 0.62), (0.3, 0.26, 0.04), [0.95, 0.95, 0.9, 1], (-20, 0, 0)),
    ]
    stand = [
        mesh("StandBase", (0, 0.08, 0), "Cylinder", [0.95, 0.65, 0.1, 1], radius=1.3, height=0.16),
        mesh("StandTop", (0, 0.2, 0), "Cylinder", [0.2, 0.22, 0.25, 1], radius=1.22, height=0.1),
        cube("StandBlock", (0, 0.34, 0), (0.3, 0.2, 0.5), [0.4, 0.4, 0.45, 1]),
    ]
    # The garage builds its bike models under MenuBikeSpot; MenuBike stands in until it does.
    return {"name": "BikeStand", "position": [GARAGE[0], GARAGE[1], GARAGE[2]], "rotation": [0, 60, 0],
            "children": stand + [{"name": "MenuBike", "position": [0, 0.1, 0], "children": parts},
                                 {"name": "MenuBikeSpot", "position": [0, 0.1, 0]}]}


def rider_spot():
    """Where the menu's rider stands: on the floor beside the stand, turned to the garage's open side."""
    return {"name": "RiderSpot", "position": [GARAGE[0] - 1.7, GARAGE[1], GARAGE[2] - 0.3], "rotation": [0, 200, 0],
            "children": [{"template": "templates/rider/menu_rider.json"}]}


def garage_room():
    x, y, z = GARAGE
    floor = cube("GarageFloor", (x, y - 0.05, z), (16, 0.1, 16), [0.55, 0.55, 0.58, 1], texture="textures/steel.png")
    walls = [
        cube("GarageBackWall", (x, y + 3, z + 6), (16, 6, 0.2), [0.62, 0.6, 0.56, 1]),
        cube("GarageLeftWall", (x - 6, y + 3, z), (0.2, 6, 16), [0.58, 0.56, 0.52, 1]),
        cube("GarageRightWall", (x + 6, y + 3, z), (0.2, 6, 16), [0.58, 0.56, 0.52, 1]),
        cube("GarageCeiling", (x, y + 6, z), (16, 0.2, 16), [0.35, 0.35, 0.38, 1]),
        cube("GarageStripe", (x, y + 1.1, z + 5.88), (16, 0.3, 0.05), [0.95, 0.6, 0.1, 1]),
        cube("GarageDoor", (x + 2.5, y + 2, z + 5.88), (3.5, 4, 0.05), [0.4, 0.42, 0.45, 1]),
    ]
    for k in range(6):
        walls.append(cube("GarageDoorSlat%d" % k, (x + 2.5, y + 0.4 + k * 0.65, z + 5.84), (3.5, 0.05, 0.05),
                          [0.3, 0.32, 0.35, 1]))
    props = [
        cube("Workbench", (x - 4.5, y + 0.9, z + 4.5), (2.5, 0.12, 1.0), [0.55, 0.38, 0.22, 1],
             texture="textures/plank.png"),
        cube("WorkbenchLegs", (x - 4.5, y + 0.45, z + 4.5), (2.3, 0.9, 0.8), [0.3, 0.3, 0.32, 1]),
        cube("Toolbox", (x - 4.0, y + 1.15, z + 4.5), (0.6, 0.4, 0.35), [0.8, 0.1, 0.1, 1]),
        cube("ToolBoard", (x - 4.5, y + 2.2, z + 5.85), (2.6, 1.4, 0.06), [0.3, 0.35, 0.3, 1]),
        cube("TyreStackBase", (x + 4.6, y + 0.02, z + 3.8), (1.2, 0.04, 1.2), [0.2, 0.2, 0.2, 1]),
        cube("Shelf", (x + 5.4, y + 1.6, z - 1), (0.8, 3.2, 3.0), [0.42, 0.44, 0.47, 1]),
        cube("OilDrum", (x - 5.0, y + 0.55, z - 2.5), (0.7, 1.1, 0.7), [0.15, 0.35, 0.6, 1]),
        cube("FloorMark", (x, y + 0.005, z - 2.4), (4, 0.01, 0.15), [0.95, 0.8, 0.1, 1]),
    ]
    for k in range(4):
        props.append(mesh("StackedTyre%d" % k, (x + 4.6, y + 0.15 + k * 0.3, z + 3.8), "Cylinder",
                          [0.08, 0.08, 0.08, 1], radius=0.45, height=0.28))
    for k, dz in enumerate((-3, 0, 3)):
        props.append(cube("CeilingLight%d" % k, (x, y + 5.85, z + dz), (3, 0.08, 0.4), [1, 0.97, 0.85, 1],
                          shader="Unlit"))
    return {"name": "CustomizationEnvironment", "children": [floor] + walls + props + [menu_bike(), rider_spot()]}


def menu_environment():
    cameras = [
        virtual_camera("CamDefault", (-4.5, 2.4, -6.5), (0, 0.9, 0.5)),
        # The rider stands at (-1.7, 0, -0.3), facing (-0.34, 0, -0.94).
        virtual_camera("CamCharacter", (-2.79, 1.3, -3.3), (-1.7, 0.95, -0.3)),
        virtual_camera("CamHead", (-2.31, 1.72, -1.99), (-1.7, 1.6, -0.3), 30),
        virtual_camera("CamTorso", (-2.18, 1.25, -1.62), (-1.7, 1.15, -0.3), 32),
        virtual_camera("CamLegs", (-2.21, 0.6, -1.71), (-1.7, 0.55, -0.3), 34),
        virtual_camera("CamBike", (2.6, 1.5, -3.0), (0.1, 0.7, 0.1), 38),
        virtual_camera("CamLevelUp", (0, 3.5, -5.5), (0, 1.2, 0)),
        virtual_camera("CamLevels", (0.5, 2.8, -5.0), (0.5, 2.6, 6.0), 50),
        virtual_camera("CamSettings", (-3, 2.0, -4), (-4.5, 1.5, 4.5)),
        virtual_camera("CamShop", (3, 2.2, -4), (5.0, 1.6, 0)),
        virtual_camera("CamTournament", (0, 2.0, -6.5), (2.5, 2.0, 6.0), 45),
        virtual_camera("CamPvp", (0, 2.4, -10.5), (0, 0.9, -3), 40),
    ]
    camera_eye = [GARAGE[0] + 2.6, GARAGE[1] + 1.5, GARAGE[2] - 3.0]
    return {"name": "MenuEnvironment", "active": False, "children": [
        {"name": "MenuCamera", "position": camera_eye,
         "rotation": look_rotation(camera_eye, [GARAGE[0], GARAGE[1] + 0.75, GARAGE[2]]),
         "components": [
             {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 200, "clearFlags": 1,
              "backgroundColor": [0.12, 0.13, 0.16, 1], "depth": 1},
             {"type": "CameraBrain", "defaultBlendTime": 0.8}]},
        {"name": "MenuLight", "rotation": [45, 35, 0],
         "components": [{"type": "Light", "intensity": 1.1, "color": [1, 0.97, 0.9, 1]}]},
        garage_room(), tournament_screens.lobby_stage(GARAGE), garage_screens.orbit_camera(GARAGE)] + cameras}


# ---------------------------------------------------------------- loading screen

def loading_screen():
    return {"objects": [{"name": "LoadingScreen", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 100},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
        {"type": "LoadingScreenUI", "LoadingBar": ref("LoadingBarFill", "Image"),
         "LoadingTitleText": ref("LoadingTitle", "Text"), "GdprDialog": ref("GdprDialog")}], "children": [
        node("LoadingBackground", stretch(), [image(DARK, raycast=True)]),
        label("LoadingTitle", "LOADING", 64, rect((0.5, 0.5), (0, 80), (900, 100)), WHITE, bold=True),
        node("LoadingBarBack", rect((0.5, 0.5), (0, -40), (800, 28)), [image([0.2, 0.23, 0.3, 1])], [
            node("LoadingBarFill", stretch(), [image(ACCENT, imageType=2, fillMethod=0, fillOrigin=0,
                                                     fillAmount=0)])]),
        node("GdprDialog", rect((0.5, 0.5), (0, 0), (760, 300)), [image(PANEL, raycast=True)], [
            label("GdprText", "This game keeps its progress and play statistics on this computer only.", 28,
                  rect((0.5, 0.5), (0, 40), (680, 160)), WHITE, wrap=True),
            button("GdprCloseButton", rect((0.5, 0), (0, 60), (220, 70)), "OK",
                   ["LoadingScreen/LoadingScreenUI.OnGdprDialogClosed"], key="Enter")], active=False)]}]}


# ---------------------------------------------------------------- click sounds

def with_click_sounds(data):
    """Every button of the file plays the interface click first, as the in-level panels' buttons do."""
    def visit(o, path):
        if "name" not in o:
            return  # a template's instance: its file has its own buttons
        here = path + "/" + o["name"] if path else o["name"]
        comps = o.get("components", [])
        clicked = next((c for c in comps if c.get("type") == "Button"), None)
        if clicked is not None and not any(c.get("type") == "PlayUiSound" for c in comps):
            comps.insert(comps.index(clicked), {"type": "PlayUiSound"})
            clicked["onClick"] = [here + "/PlayUiSound.PlaySound"] + list(clicked.get("onClick", []))
        for child in o.get("children", []):
            visit(child, here)
    for root in data["objects"]:
        visit(root, "")
    return data


# ---------------------------------------------------------------- input scripts for the menu pictures

def menu_scripts():
    """From a new player's first start: level 1 played by its script (won near frame 1000), Enter on the
    won panel at 1100 (the menu), a click on the advertisement consent form's "Personalised" at 1150, Enter
    on the bike screen at 1200 (the level map)."""
    with open(os.path.join(CONTENT, "input", "level-1.txt")) as f:
        ride = [line for line in f.read().splitlines() if line and not line.startswith("#")]
    menu = ["1100 key down Return", "1101 key up Return",
            "1150 mouse move 450 220", "1151 mouse down 0", "1152 mouse up 0"]
    scripts = {
        "menu.txt": ("# Level 1 from a first start, then the won panel's menu button and the consent form: the garage at frame 1200.",
                     menu),
        "level-map.txt": ("# Level 1 from a first start, the menu, the consent form, then Continue: the level map at frame 1300.",
                          menu + ["1200 key down Return", "1201 key up Return"]),
    }
    for name, (comment, extra) in scripts.items():
        with open(os.path.join(CONTENT, "input", name), "w") as f:
            f.write(comment + "\n" + "\n".join(ride + extra) + "\n")


def main():
    global garage_screens
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import garage_screens
    animations()
    tournament_screens.appear_animation(os.path.join(CONTENT, "anim", "menu"))
    menu_scripts()
    write_json(os.path.join(CONTENT, "scenes", "menu.json"), with_click_sounds(
        {"objects": [menu_canvas(), notification_centre(), menu_environment()]}))
    write_json(os.path.join(CONTENT, "templates", "ui", "loading_screen.json"), with_click_sounds(loading_screen()))


# The tournament's screens build on the helpers above.
import tournament_screens  # noqa: E402

if __name__ == "__main__":
    main()
