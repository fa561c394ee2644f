#!/usr/bin/env python3
"""Writes the HUD's in-level panels and what they show: the templates of the pause panel, the trick
notification, the missions panel and the level-won panel (content/templates/ui), their animation clips and
controllers (content/anim/ui) and their pictures (content/textures/ui). The HUD (templates/ui/hud.json)
places the templates. The layout is for the HUD's 1280 x 720 reference canvas.
Run from the repository root: python3 tools/hud_panels/make_hud_panels.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

import ui_anim  # noqa: E402
import ui_images  # noqa: E402
from ui_layout import (BLUE, CARD, DIM, GOLD, GREEN, MIDDLE_LEFT, MIDDLE_RIGHT, WHITE,  # noqa: E402
                       button, centred, filled, image, label, obj, rect, ref, stretch, text)

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
TEXTURES = "textures/ui/"
STAR = TEXTURES + "star.png"
STAR_SLOT = TEXTURES + "star_slot.png"


def star_row(name, pos, count, size=26):
    """A row of small gold stars, the star count of a target time."""
    return obj(name, centred(pos, (count * size, size)), children=[
        obj(f"{name}{i + 1}", rect((0, 0.5), pivot=(0, 0.5), pos=(i * size, 0), size=(size, size)),
            image(WHITE, STAR)) for i in range(count)])


def pause_panel():
    info = obj("PauseInfo", centred((-230, 10), (440, 360)), image(CARD), children=[
        label("PauseLevelCaption", rect((0, 1), pivot=(0, 1), pos=(28, -22), size=(120, 30)), "LEVEL", 22,
              MIDDLE_LEFT, [0.7, 0.78, 1, 1], True),
        label("PauseLevelNumber", rect((0, 1), pivot=(0, 1), pos=(120, -14), size=(120, 46)), "", 40,
              MIDDLE_LEFT, GOLD, True),
        label("PauseLevelName", rect((0, 1), pivot=(0, 1), pos=(28, -70), size=(390, 44)), "", 32, MIDDLE_LEFT,
              WHITE, True),
        obj("PauseRequirements", rect((0, 1), pivot=(0, 1), pos=(0, -130), size=(440, 110)), children=[
            star_row("PauseTwoStars", (-160, 22), 2),
            label("PauseStarRequirement2", rect((0.5, 0.5), pivot=(0, 0.5), pos=(-92, 22), size=(300, 36)), "",
                  26, MIDDLE_LEFT),
            star_row("PauseThreeStars", (-147, -26), 3),
            label("PauseStarRequirement3", rect((0.5, 0.5), pivot=(0, 0.5), pos=(-92, -26), size=(300, 36)),
                  "", 26, MIDDLE_LEFT),
        ]),
        label("PauseSecretsCaption", rect((0, 0), pivot=(0, 0), pos=(28, 28), size=(200, 36)), "SECRETS FOUND",
              22, MIDDLE_LEFT, [0.7, 0.78, 1, 1], True),
        label("PauseSecretCollectibleText", rect((1, 0), pivot=(1, 0), pos=(-28, 26), size=(120, 40)), "", 30,
              MIDDLE_RIGHT, GOLD, True),
    ])
    buttons = [
        button("PauseResumeButton", centred((230, 135), (300, 70)), "RESUME", ["PauseUI/PauseUI.OnResumeClicked"],
               keys=("Escape", "Enter"), color=GREEN),
        button("PauseCheckpointButton", centred((230, 50), (300, 70)), "CHECKPOINT",
               ["PauseUI/PauseUI.OnCheckpointClicked"]),
        button("PauseRestartButton", centred((230, -35), (300, 70)), "RESTART", ["PauseUI/PauseUI.OnRestartClicked"],
               keys=("R",)),
        button("PauseMenuButton", centred((230, -120), (300, 70)), "MENU", ["PauseUI/PauseUI.OnMenuClicked"]),
        button("PauseMusicButton", centred((-120, -255), (220, 60)), "MUSIC ON",
               ["PauseUI/PauseUI.OnMusicMuteClicked"], color=[0.25, 0.28, 0.4, 1], size=24),
        button("PauseSoundButton", centred((120, -255), (220, 60)), "SOUND ON",
               ["PauseUI/PauseUI.OnSoundFxMuteClicked"], color=[0.25, 0.28, 0.4, 1], size=24),
    ]
    pause = {
        "type": "PauseUI",
        "CheckpointButton": ref("PauseCheckpointButton"),
        "RequirementParent": ref("PauseRequirements"),
        "RestartButton": ref("PauseRestartButton"),
        "LevelNumber": ref("PauseLevelNumber", "Text"),
        "LevelName": ref("PauseLevelName", "Text"),
        "StarRequirement2": ref("PauseStarRequirement2", "Text"),
        "StarRequirement3": ref("PauseStarRequirement3", "Text"),
        "SecretCollectibleText": ref("PauseSecretCollectibleText", "Text"),
        "MusicMuteText": ref("PauseMusicButtonLabel", "Text"),
        "SoundFxMuteText": ref("PauseSoundButtonLabel", "Text"),
    }
    return obj("PauseUI", stretch(), image(DIM, raycast=True), pause, active=False, children=[
        label("PauseUITitle", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -60), size=(900, 80)), "PAUSED", 54, bold=True),
        info] + buttons)


def trick_notification():
    """The holder (shown while a combo is up) and the notification inside it."""
    notification = obj(
        "TrickNotification", stretch(),
        {"type": "Animator", "controller": ui_anim.ANIM + "trick_notification.controller.json"},
        {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False},
        {"type": "TrickNotificationUI", "OwnAnimator": ref("TrickNotification", "Animator"),
         "TrickText": ref("TrickText", "Text"), "rewardText": ref("RewardText", "Text"),
         "rewardPerTrick": [100, 100, 5, 10], "wheelieStartValue": 10},
        children=[
            obj("TrickBackground", stretch(), image([0.03, 0.05, 0.12, 0.6])),
            label("TrickText", rect((0, 0.42), (1, 1), size=(-20, 0)), "", 34, color=[1, 0.95, 0.55, 1], bold=True),
            label("RewardText", rect((0, 0), (1, 0.46), size=(-20, 0)), "", 30, color=[0.5, 1, 0.55, 1], bold=True),
        ])
    return obj("TrickNotificationHolder", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -100), size=(540, 90)),
               children=[notification], active=False)


def mission_row(n, y):
    name = f"MissionRow{n}"
    status = f"{name}Status"
    fill = f"{name}Fill"
    title = f"{name}Name"
    row = {"type": "MissionUI", "MissionNameText": ref(title, "Text"), "MissionStatusText": ref(status, "Text"),
           "FillImage": ref(fill, "Image"), "MissionIconImage": ref(f"{name}Icon", "Image"),
           "WinMark": ref(f"{name}WinMark"), "FailMark": ref(f"{name}FailMark"),
           "WinColor": [0.35, 0.95, 0.4, 1], "FailColor": [1, 0.35, 0.3, 1], "NeutralColor": WHITE,
           "ChangeColorTextes": [ref(title, "Text"), ref(status, "Text")], "ChangeColorImages": [ref(fill, "Image")],
           "AnimateFillTime": 0.6, "AnimateFillEasing": 2}
    return obj(name, rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, y), size=(-24, 50)), row, children=[
        obj(f"{name}Icon", rect((0, 0.5), pivot=(0, 0.5), pos=(0, 0), size=(44, 44)), image(WHITE)),
        obj(f"{name}WinMark", rect((0, 0.5), pivot=(0, 0.5), pos=(0, 0), size=(44, 44)),
            image([0.35, 0.95, 0.4, 1], TEXTURES + "check.png"), active=False),
        obj(f"{name}FailMark", rect((0, 0.5), pivot=(0, 0.5), pos=(0, 0), size=(44, 44)),
            image([1, 0.35, 0.3, 1], TEXTURES + "cross.png"), active=False),
        label(title, rect((0, 1), (1, 1), pivot=(0, 1), pos=(54, 0), size=(-54, 30)), "", 22, MIDDLE_LEFT,
              bold=True),
        obj(status, rect((1, 1), pivot=(1, 1), pos=(0, 0), size=(120, 30)),
            text("", 22, MIDDLE_RIGHT, bold=True),
            {"type": "Animator", "controller": ui_anim.ANIM + "mission_status.controller.json"}),
        obj(f"{name}Bar", rect((0, 0), (1, 0), pivot=(0, 0), pos=(54, 6), size=(-54, 10)),
            image([1, 1, 1, 0.18]), children=[obj(fill, stretch(), filled(WHITE, 0.0))]),
    ])


def missions_panel():
    sprites = [None] + [TEXTURES + f + ".png" for f in
                        ("front_flip", "back_flip", "double_flip", "triple_flip", "wheelie")]
    controller = {
        "type": "MissionsController", "MissionsUI": ref("MissionsUI"), "GameWonUI": ref("MissionsWonBanner"),
        "GameFailedUI": ref("MissionsFailedBanner"), "MissionSprites": sprites,
        "TimeLeftText": ref("MissionsTimeLeftText", "Text"), "DebugText": ref("MissionsDebugText", "Text"),
        "TimeLeftFillImage": ref("MissionsTimeLeftFill", "Image"),
        "ChangeColorTextes": [ref("MissionsTitle", "Text"), ref("MissionsTimeLeftText", "Text")],
        "ChangeColorImages": [ref("MissionsTimeLeftFill", "Image")],
        "WinColor": [0.35, 0.95, 0.4, 1], "FailColor": [1, 0.35, 0.3, 1], "NeutralColor": WHITE,
        "GameWonUiDelay": 2.0, "AnimateUiTime": 0.8, "HideUiEase": 30}
    # Top left, under the secrets count and above the bike; a win slides it off to the left.
    panel = obj("MissionsUI", rect((0.015, 0.555), (0.285, 0.86), size=(0, 0)), image(CARD), active=False, children=[
        label("MissionsTitle", rect((0, 1), pivot=(0, 1), pos=(12, -6), size=(200, 32)), "MISSIONS", 24,
              MIDDLE_LEFT, bold=True),
        label("MissionsTimeLeftText", rect((1, 1), pivot=(1, 1), pos=(-12, -6), size=(140, 32)), "", 26,
              MIDDLE_RIGHT, bold=True),
        obj("MissionsTimeLeftBar", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -42), size=(-24, 8)),
            image([1, 1, 1, 0.18]), children=[obj("MissionsTimeLeftFill", stretch(), filled(WHITE))]),
        mission_row(1, -58), mission_row(2, -112), mission_row(3, -166),
    ])
    def banner(name, caption, color):
        return obj(name, rect((0.015, 0.555), (0.285, 0.555), pivot=(0.5, 1), pos=(0, -8), size=(0, 50)),
                   image(color), children=[label(name + "Text", stretch(), caption, 28, bold=True)], active=False)
    return obj("MissionsController", stretch(), controller, children=[
        panel,
        banner("MissionsWonBanner", "MISSIONS COMPLETE!", [0.12, 0.55, 0.22, 0.92]),
        banner("MissionsFailedBanner", "MISSIONS FAILED", [0.7, 0.15, 0.12, 0.92]),
        label("MissionsDebugText", rect((0, 1), pivot=(0, 1), pos=(20, -120), size=(400, 160)), "", 20,
              0, active=False),
    ])


def won_star(n, x, y, size):
    name = f"Star{n}"
    return obj(name, centred((x, y), (size, size)), image(WHITE, STAR_SLOT),
               {"type": "Animator", "controller": ui_anim.ANIM + "won_star.controller.json"},
               {"type": "GameWonStar", "gameWonUI": ref("GameWonUI", "GameWonUI")},
               children=[obj("Fill", stretch(), image(WHITE, STAR))])


def won_counter(name, kind, x):
    handler = ref("WonPoints", "GameWonExpGainedHandler")
    counter = {"type": "GameWonSinglePointsGained", "OwnAnimator": ref(name, "Animator"),
               "TrickText": ref(name + "Text", "Text"), "GameWonExpGainedHandler": handler, "OwnTrickType": kind,
               "PointCountCurve": {"keys": [[0, 0, 0, 2], [1, 1, 0, 0]]}, "CountTime": 1.0}
    return obj(name, centred((x, 0), (300, 56)), image([0.05, 0.08, 0.16, 0.85]),
               {"type": "Animator", "controller": ui_anim.ANIM + "won_counter.controller.json"}, counter,
               children=[label(name + "Text", stretch(), "", 26, color=[0.55, 1, 0.6, 1] if kind == 2 else WHITE,
                               bold=True)])


def won_panel():
    won = {
        "type": "GameWonUI", "NewPersonalBestObject": ref("WonNewRecord"),
        "ShakeRect": ref("WonShake", "RectTransform"), "TimeText": ref("WonTimeText", "Text"),
        "PersonalBestText": ref("WonPersonalBestText", "Text"),
        "TwoStarsTimeText": ref("WonTwoStarsTimeText", "Text"),
        "ThreeStarsTimeText": ref("WonThreeStarsTimeText", "Text"),
        "CollectionModifierText": ref("WonCollectionModifierText", "Text"),
        "LevelNameText": ref("WonLevelNameText", "Text"), "LevelNumberText": ref("WonLevelNumberText", "Text"),
        "StarAnimators": [ref(f"Star{n}", "Animator") for n in (1, 2, 3)],
        "GameWonExpGainedHandler": ref("WonPoints", "GameWonExpGainedHandler"),
        "NextLevelButton": ref("WonNextLevelButton"),
        "timeRollSpeed": 2.0, "shakeTime": 0.2, "shakeMaximumValue": 5.0, "shakeModifierAdditionPerStar": 1.0,
        "shakeLengthModifierAdditionPerStar": 0.5, "TimeAfterStarsStartAppearing": 1.5}
    header = [
        label("GameWonUITitle", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(900, 70)), "LEVEL COMPLETE", 54,
              color=GOLD, bold=True),
        obj("WonLevelBadge", rect((0.5, 1), pivot=(0.5, 1), pos=(-250, -108), size=(64, 48)), image(BLUE),
            children=[label("WonLevelNumberText", stretch(), "", 30, bold=True)]),
        label("WonLevelNameText", rect((0.5, 1), pivot=(0, 1), pos=(-205, -108), size=(480, 48)), "", 34,
              MIDDLE_LEFT, bold=True),
    ]
    target_times = [
        star_row("WonTwoStars", (-170, 45), 2),
        label("WonTwoStarsTimeText", rect((0.5, 0.5), pivot=(0, 0.5), pos=(-128, 45), size=(60, 30)), "", 24,
              MIDDLE_LEFT),
        label("WonTwoStarsSeconds", rect((0.5, 0.5), pivot=(0, 0.5), pos=(-88, 45), size=(40, 30)), "s", 24,
              MIDDLE_LEFT),
        star_row("WonThreeStars", (60, 45), 3),
        label("WonThreeStarsTimeText", rect((0.5, 0.5), pivot=(0, 0.5), pos=(115, 45), size=(60, 30)), "", 24,
              MIDDLE_LEFT),
        label("WonThreeStarsSeconds", rect((0.5, 0.5), pivot=(0, 0.5), pos=(155, 45), size=(40, 30)), "s", 24,
              MIDDLE_LEFT),
    ]
    shake = obj("WonShake", stretch(), children=[
        obj("WonStars", centred((0, 150), (600, 150)), children=[
            won_star(1, -160, -10, 120), won_star(2, 0, 10, 140), won_star(3, 160, -10, 120)]),
        *target_times,
        label("WonTimeText", centred((0, -2), (600, 48)), "", 38, bold=True),
        label("WonPersonalBestText", centred((0, -44), (600, 36)), "", 26, color=[0.8, 0.85, 1, 1]),
        obj("WonNewRecord", centred((300, -2), (190, 40)), image([0.85, 0.2, 0.15, 1]), active=False,
            children=[label("WonNewRecordText", stretch(), "NEW RECORD!", 22, bold=True)]),
        label("WonCollectionModifierText", centred((0, -78), (600, 28)), "", 22, color=GOLD),
        obj("WonPoints", centred((0, -120), (960, 60)),
            {"type": "GameWonExpGainedHandler",
             "AllStates": [ref(n, "GameWonSinglePointsGained") for n in ("WonFlips", "WonWheelie", "WonTotal")]},
            children=[won_counter("WonFlips", 0, -320), won_counter("WonWheelie", 1, 0),
                      won_counter("WonTotal", 2, 320)]),
    ])
    buttons = [
        button("WonMenuButton", centred((-320, -240), (260, 70)), "MENU", ["GameWonUI/GameWonUI.OnMenuClicked"],
               keys=("Enter",)),
        button("WonRestartButton", centred((0, -240), (260, 70)), "RESTART", ["GameWonUI/GameWonUI.OnRestartClicked"],
               keys=("R",)),
        button("WonNextLevelButton", centred((320, -240), (260, 70)), "NEXT LEVEL",
               ["GameWonUI/GameWonUI.OnNextLevelClicked"], color=GREEN, active=False),
    ]
    return obj("GameWonUI", stretch(), image([0, 0, 0, 0.7], raycast=True), won, active=False,
               children=header + [shake] + buttons)


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    templates = {"pause_panel.json": pause_panel(), "trick_notification.json": trick_notification(),
                 "missions_panel.json": missions_panel(), "game_won_panel.json": won_panel()}
    for name, data in templates.items():
        write_json(os.path.join(CONTENT, "templates", "ui", name), data)
    for name, data in list(ui_anim.clips().items()) + list(ui_anim.controllers().items()):
        write_json(os.path.join(CONTENT, "anim", "ui", name), data)
    os.makedirs(os.path.join(CONTENT, "textures", "ui"), exist_ok=True)
    for name, (size, layers) in ui_images.images().items():
        ui_images.write_png(os.path.join(CONTENT, "textures", "ui", name + ".png"), size,
                            ui_images.render(size, layers))


if __name__ == "__main__":
    main()
