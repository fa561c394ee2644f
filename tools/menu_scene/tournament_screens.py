"""The daily tournament's screens in the menu scene: the tournament page with today's card, the bracket of
eight and the versus lobby, the countdown to the next round, the lobby's stage with both riders and bike
spots, and the pop-in animation the tournament's panels play when they appear. Used by make_menu_scene.py.
"""
import os

import make_menu_scene as m

PAGE = "GameModeSelectionScreen"
BRACKET = "TournamentScreen"
LOBBY = "PvpScreen"

SLOT_W, SLOT_H = 250, 58
LIGHT = [0.85, 0.88, 0.95, 1]
RED = [0.85, 0.2, 0.2, 1]
GREEN = [0.2, 0.7, 0.3, 1]


def appear_animation(folder):
    """A panel pops in when told "Appear" and otherwise rests at full size."""
    rest = m.clip(0.1, m.scale_curves("", [(0, 1), (0.1, 1)]))
    pop = m.clip(0.3, m.scale_curves("", [(0, 0.6), (0.2, 1.08), (0.3, 1.0)]))
    m.write_json(os.path.join(folder, "panel-rest.clip.json"), rest)
    m.write_json(os.path.join(folder, "panel-appear.clip.json"), pop)
    m.write_json(os.path.join(folder, "appear.controller.json"), {
        "parameters": [{"name": "Appear", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle",
                    "states": [{"name": "Idle", "clip": "anim/menu/panel-rest.clip.json"},
                               {"name": "Appear", "clip": "anim/menu/panel-appear.clip.json"}],
                    "anyStateTransitions": [{"to": "Appear", "duration": 0,
                                             "conditions": [{"parameter": "Appear", "mode": "If"}]}],
                    "transitions": [{"from": "Appear", "to": "Idle", "hasExitTime": True, "exitTime": 1.0,
                                     "duration": 0}]}]})


def animator():
    return {"type": "Animator", "controller": "anim/menu/appear.controller.json"}


def plain_label(name, value, size, rt=None, color=m.WHITE, align=m.MIDDLE_CENTER, bold=False):
    """A label for other players' names: shown as typed, without markup."""
    o = m.label(name, value, size, rt, color, align, bold)
    o["components"][1]["supportRichText"] = False
    return o


# ---------------------------------------------------------------- the tournament page

def tournament_card():
    card = "TournamentCard/TournamentSingleChoiseUI."
    page = PAGE + "/GameModeSelectionScreen."
    return m.node("TournamentCard", m.rect((0.5, 0.5), (40, 10), (620, 420)), [
        m.image(m.PANEL),
        {"type": "TournamentSingleChoiseUI", "TournamentJoinButton": m.ref("TournamentJoinButton"),
         "TournamentUnAvailable": m.ref("TournamentUnAvailable"), "DailyGemReward": m.ref("DailyGemReward"),
         "TournamentName": m.ref("TournamentName", "Text")}], [
        m.label("TournamentName", "Tournament", 40, m.rect((0.5, 1), (0, -50), (580, 60)), m.WHITE, bold=True),
        m.label("TournamentRules", "Eight riders, three rounds: beat each opponent's drive to the goal.", 20,
                m.rect((0.5, 1), (0, -100), (560, 40)), LIGHT, wrap=True),
        m.node("DailyGemReward", m.rect((0.5, 1), (0, -150), (360, 40)), [m.image([0.95, 0.75, 0.2, 0.9])], [
            m.icon("DailyGemIcon", "gem", m.rect((0, 0.5), (26, 0), (30, 30))),
            m.label("DailyGemText", "Win today: +10 gems", 20, m.stretch((50, 0, 0, 0)), m.DARK, bold=True)]),
        m.button("TournamentJoinButton", m.rect((0.5, 0.5), (0, -10), (320, 84)), "JOIN",
                 [page + "OnJoinTournamentPressed"], color=GREEN, key="Enter", size=34, children=[
                     m.icon("JoinTicketIcon", "ticket", m.rect((1, 0.5), (-36, 0), (40, 30)))]),
        m.button("TournamentUnAvailable", m.rect((0.5, 0.5), (0, -10), (420, 84)), "NO TOURNAMENT",
                 [card + "OnUnavailableButtonPressed"], color=m.GREY, size=28),
        m.button("PractiseButton", m.rect((0.5, 0), (-195, 50), (180, 64)), "PRACTISE",
                 [page + "OnPractiseTournamentPressed"], color=[0.3, 0.33, 0.4, 1], size=20),
        m.button("BuyTicketButton", m.rect((0.5, 0), (0, 50), (180, 64)), "BUY TICKET",
                 [page + "ConfirmPurchaseTicketFromButton"], color=[0.3, 0.33, 0.4, 1], size=20, children=[
                     m.label("BuyTicketPrice", "200", 14, m.rect((0.5, 0), (0, 9), (160, 16)), m.GOLD)]),
        m.button("FreeTicketButton", m.rect((0.5, 0), (195, 50), (180, 64)), "FREE TICKET",
                 [page + "OnAdForTicketPressed"], color=[0.3, 0.33, 0.4, 1], size=20)])


def tournament_page():
    page = PAGE + "/GameModeSelectionScreen."
    return m.node(PAGE, m.stretch((118, 0, 0, 0)), [
        {"type": "GameModeSelectionScreen", "TournamentScreenUI": m.ref(BRACKET, "TournamentScreenUI"),
         "SetNameScreen": m.ref("SetNameWindow"), "RefreshButton": m.ref("TournamentRefreshButton"),
         "RefreshingObject": m.ref("TournamentRefreshing"), "UnlocksAfterScreen": m.ref("TournamentLocked"),
         "Tournaments": [m.ref("TournamentCard", "TournamentSingleChoiseUI")],
         "TicketSprite": "sprites/ui/ticket.png"}], [
        m.label("TournamentPageTitle", "Choose Tournament", 44, m.rect((0.5, 1), (40, -56), (700, 60)), m.WHITE,
                bold=True),
        tournament_card(),
        m.button("TournamentRefreshButton", m.rect((0.5, 0), (40, 40), (260, 60)), "ASK AGAIN",
                 [page + "OnRefreshButtonPressed"], color=m.ACCENT, size=22),
        m.node("TournamentRefreshing", m.rect((0.5, 0), (40, 40), (360, 60)), [m.image([0, 0, 0, 0.5])], [
            m.label("TournamentRefreshingText", "Asking for today's tournament...", 20)], active=False),
        m.node("TournamentLocked", m.stretch(), [m.image([0.03, 0.04, 0.07, 0.88], raycast=True)], [
            m.icon("TournamentLockIcon", "lock", m.rect(pos=(0, 60), size=(90, 90)), LIGHT),
            m.label("TournamentLockedText", "Open the twentieth level to play the daily tournament", 30,
                    m.rect(pos=(0, -40), size=(760, 60)), m.WHITE, bold=True)], active=False)],
        active=False)


# ---------------------------------------------------------------- the bracket

def slot(name, pos, feeders, opponent, is_player):
    fields = {"type": "PlayerInfoUI", "PlayerName": m.ref(name + "Name", "Text"),
              "FlagImage": m.ref(name + "Flag", "Image"), "HelmetImage": m.ref(name + "Helmet", "Image"),
              "BodyImage": m.ref(name + "Body", "Image"), "DisabledGO": m.ref(name + "Disabled"),
              "GameLostGO": m.ref(name + "Lost"), "CrossAnimator": m.ref(name + "Lost", "Animator"),
              "WaitingForPlayer": m.ref(name + "Waiting"), "OwnAnimator": m.ref(name, "Animator"),
              "LowerBracketPlayerInfos": [m.ref(f, "PlayerInfoUI") for f in feeders],
              "OpponentInfo": m.ref(opponent, "PlayerInfoUI"), "isPlayer": is_player}
    back = [0.2, 0.4, 0.75, 0.95] if is_player else [0.16, 0.19, 0.27, 0.95]
    return m.node(name, m.rect((0.5, 0.5), pos, (SLOT_W, SLOT_H)), [m.image(back), animator(), fields], [
        m.node(name + "Helmet", m.rect((0, 0.5), (28, 6), (40, 34)), [m.image(m.WHITE, preserveAspect=True)]),
        m.node(name + "Body", m.rect((0, 0.5), (28, -16), (34, 22)), [m.image(m.WHITE, preserveAspect=True)]),
        plain_label(name + "Name", "", 22, m.rect((0, 0.5), (140, 0), (150, 40)), m.WHITE, m.MIDDLE_LEFT, bold=True),
        m.node(name + "Flag", m.rect((1, 0.5), (-30, 0), (40, 26)), [m.image(m.WHITE)], active=False),
        m.node(name + "Disabled", m.stretch(), [m.image([0.02, 0.03, 0.05, 0.75])], [
            m.label(name + "Waiting", "waiting...", 18, color=LIGHT)]),
        m.node(name + "Lost", m.stretch(), [m.image([0.4, 0.05, 0.05, 0.55]), animator()], [
            m.label(name + "Cross", "X", 44, color=RED, bold=True)], active=False)])


def brackets():
    """Three columns: eight riders, the four winners, the two finalists. Slot 0 of each column is the
    player's; slots 2k and 2k + 1 race each other and feed slot k of the next column."""
    columns = [("Lower", 8, -330), ("Middle", 4, -35), ("Top", 2, 260)]
    out = []
    names = {}
    for column, (kind, count, x) in enumerate(columns):
        spacing = 560 / count
        names[kind] = ["Slot%s%d" % (kind, i) for i in range(count)]
        for i in range(count):
            y = 215 - spacing * (i + 0.5)
            feeders = [] if column == 0 else [names[columns[column - 1][0]][2 * i],
                                              names[columns[column - 1][0]][2 * i + 1]]
            out.append(slot(names[kind][i], (x, y), feeders, names[kind][i ^ 1], i == 0))
    return out, names


def bracket_screen():
    screen = BRACKET + "/TournamentScreenUI."
    slots, names = brackets()
    headings = [m.label("Round%dHeading" % (k + 1), text, 20, m.rect((0.5, 0.5), (x, 235), (SLOT_W, 30)), m.GOLD,
                        bold=True)
                for k, (text, x) in enumerate((("ROUND 1", -330), ("SEMI-FINAL", -35), ("FINAL", 260)))]
    finished = m.node("TournamentFinished", m.stretch(), [m.image([0, 0, 0, 0.65], raycast=True)], [
        m.node("TournamentFinishedPanel", m.rect(size=(620, 340)), [m.image(m.PANEL), animator()], [
            m.label("TournamentFinishedTitle", "TOURNAMENT OVER", 34, m.rect((0.5, 1), (0, -50), (580, 50)),
                    m.WHITE, bold=True),
            m.label("TournamentFinishedText", "", 36, m.rect(pos=(0, 20), size=(580, 60)), m.GOLD, bold=True),
            m.button("ClaimPrizeButton", m.rect((0.5, 0), (0, 50), (300, 76)), "CLAIM PRIZE",
                     [screen + "OnClaimPrizePressed"], color=GREEN, key="Enter", size=28)])], active=False)
    failed = m.node("JoinFailedScreen", m.stretch(), [m.image([0, 0, 0, 0.65], raycast=True), animator()], [
        m.node("JoinFailedPanel", m.rect(size=(620, 320)), [m.image(m.PANEL)], [
            m.label("JoinFailedTitle", "COULD NOT JOIN", 36, m.rect((0.5, 1), (0, -50), (580, 50)), m.WHITE,
                    bold=True),
            m.label("JoinFailedText", "The tournament could not be reached.", 24, m.rect(pos=(0, 20), size=(580, 60)),
                    LIGHT, wrap=True),
            m.button("JoinRetryButton", m.rect((0.5, 0), (-120, 50), (200, 70)), "RETRY",
                     [screen + "RetryToLoadServerData"], color=GREEN, key="Enter", size=26),
            m.button("JoinCancelButton", m.rect((0.5, 0), (120, 50), (200, 70)), "CANCEL",
                     [screen + "CancelFailedScreen"], color=[0.3, 0.33, 0.4, 1], key="Backspace", size=26)])],
        active=False)
    continue_button = m.button("TournamentContinueButton", m.rect((1, 0), (-190, 60), (300, 90)), "CONTINUE",
                               [screen + "OnContinuePressed"], color=GREEN, key="Enter")
    continue_button["components"].append(animator())
    continue_button["active"] = False
    return m.node(BRACKET, m.stretch(), [
        {"type": "TournamentScreenUI",
         "PlayerInfoUIsLowerBracket": [m.ref(n, "PlayerInfoUI") for n in names["Lower"]],
         "PlayerInfoUIsMiddleBracket": [m.ref(n, "PlayerInfoUI") for n in names["Middle"]],
         "PlayerInfoUIsTopBracket": [m.ref(n, "PlayerInfoUI") for n in names["Top"]],
         "TournamentFinishedScreen": m.ref("TournamentFinished"),
         "TournamentFinishedText": m.ref("TournamentFinishedText", "Text"),
         "QuitButton": m.ref("TournamentQuitButton"),
         "ContinueButtoAnimator": m.ref("TournamentContinueButton", "Animator"),
         "TournamentEndScreenAnimator": m.ref("TournamentFinishedPanel", "Animator"),
         "TournamentJoinFailedScreenAnimator": m.ref("JoinFailedScreen", "Animator"),
         "LookingForPlayersAnimator": m.ref("LookingForPlayers", "Animator")}], [
        m.node("BracketBackdrop", m.stretch(), [m.image([0.04, 0.05, 0.09, 0.9])]),
        m.label("BracketTitle", "DAILY TOURNAMENT", 36, m.rect((0.5, 1), (0, -40), (700, 50)), m.WHITE, bold=True)]
        + headings + slots + [
        m.node("LookingForPlayers", m.rect((1, 0), (-200, 150), (320, 50)), [m.image([0, 0, 0, 0.5]), animator()], [
            m.label("LookingForPlayersText", "Looking for players...", 22, color=LIGHT)], active=False),
        continue_button,
        m.button("TournamentQuitButton", m.rect((1, 0), (-440, 75), (160, 60)), "QUIT",
                 [screen + "OnQuitTournamentPressed"], color=[0.6, 0.2, 0.2, 1], size=22),
        finished, failed], active=False)


# ---------------------------------------------------------------- the versus lobby

def name_holder(name, anchor_x, align):
    """Name and flag of one side, with its race time below in an object of its own."""
    return m.node(name, m.rect((anchor_x, 0), (0, 210), (360, 110)), [
        m.image([0.08, 0.1, 0.16, 0.85]),
        {"type": "PvpNameHolder", "Name": m.ref(name + "Name", "Text"), "Time": m.ref(name + "Time", "Text"),
         "FlagImage": m.ref(name + "Flag", "Image")}], [
        m.node(name + "Flag", m.rect((0, 1), (40, -30), (48, 32)), [m.image(m.WHITE)]),
        plain_label(name + "Name", "", 30, m.rect((0, 1), (225, -30), (260, 44)), m.WHITE, align, bold=True),
        m.node(name + "TimeHolder", m.rect((0.5, 0), (0, 24), (340, 40)), [], [
            m.label(name + "Time", "", 28, color=m.GOLD, bold=True)], active=False)])


def confetti(name, x):
    colors = [m.GOLD, [0.3, 0.8, 1, 1], [1, 0.4, 0.5, 1], [0.5, 1, 0.5, 1]]
    bits = [m.node(name + "Bit%d" % k, m.rect((0.5, 0.5), (((k * 37) % 240) - 120, ((k * 53) % 200) - 40),
                                                (14, 22)), [m.image(colors[k % len(colors)])]) for k in range(16)]
    return m.node(name, m.rect((0.5, 0.5), (x, 80), (260, 260)), [], bits, active=False)


def lobby_screen():
    lobby = LOBBY + "/PVPUI."
    start = m.button("PvpStartButton", m.rect((1, 0), (-190, 60), (300, 90)), "START", [lobby + "OnStartGamePressed"],
                     color=GREEN, key="Enter")
    start["components"].append(animator())
    result = m.node("PvpEndResult", m.rect((0.5, 0.5), (0, 170), (600, 110)), [animator()], [
        m.label("PvpResultHighlight", "VICTORY", 76, m.rect(pos=(4, -4), size=(600, 100)), [0, 0, 0, 0.5], bold=True),
        m.label("PvpResultText", "VICTORY", 76, m.rect(size=(600, 100)), m.GOLD, bold=True)], active=False)
    return m.node(LOBBY, m.stretch(), [
        {"type": "PVPUI", "EndResult": m.ref("PvpEndResult"), "BackButton": m.ref("PvpBackButton"),
         "PlayerConfetti": m.ref("PlayerConfetti"), "OpponentConfetti": m.ref("OpponentConfetti"),
         "VSHolder": m.ref("PvpVs"), "RoundNumber": m.ref("PvpRoundNumber", "Text"),
         "GameResultText": m.ref("PvpResultText", "Text"),
         "GameResultHighLightText": m.ref("PvpResultHighlight", "Text"),
         "AutoContinueText": m.ref("PvpAutoContinue", "Text"),
         "GameResultAnimator": m.ref("PvpEndResult", "Animator"),
         "ContinueButtonAnimator": m.ref("PvpStartButton", "Animator"),
         "WaitingForOtherPlayer": m.ref("PvpWaiting", "Animator"),
         "PlayerBikeSpot": m.ref("PvpPlayerBikeSpot", "Transform"),
         "OpponentBikeSpot": m.ref("PvpOpponentBikeSpot", "Transform"),
         "PlayerRiderSpot": m.ref("PvpPlayerRider", "Transform"),
         "OpponentRiderSpot": m.ref("PvpOpponentRider", "Transform"),
         "VictoryColor": m.GOLD, "DefeatColor": RED,
         "PlayerNameHolder": m.ref("PvpPlayerHolder", "PvpNameHolder"),
         "OpponentNameHolder": m.ref("PvpOpponentHolder", "PvpNameHolder")}], [
        m.label("PvpRoundNumber", "Round 1/3", 34, m.rect((0.5, 1), (0, -50), (400, 50)), m.WHITE, bold=True),
        name_holder("PvpPlayerHolder", 0.22, m.MIDDLE_LEFT),
        name_holder("PvpOpponentHolder", 0.78, m.MIDDLE_LEFT),
        m.label("PvpVs", "VS", 90, m.rect((0.5, 0), (0, 210), (200, 110)), m.GOLD, bold=True),
        result, confetti("PlayerConfetti", -300), confetti("OpponentConfetti", 300),
        m.node("PvpWaiting", m.rect((1, 0), (-190, 165), (360, 50)), [m.image([0, 0, 0, 0.55]), animator()], [
            m.label("PvpWaitingText", "Waiting for the other rider...", 20, color=LIGHT)], active=False),
        m.label("PvpAutoContinue", "", 22, m.rect((1, 0), (-190, 20), (300, 30)), LIGHT),
        m.button("PvpBackButton", m.rect((0, 0), (120, 50), (160, 60)), "BACK", [lobby + "OnBackPressed"],
                 color=[0.3, 0.33, 0.4, 1], key="Backspace", size=22),
        start], active=False)


def lobby_stage(garage):
    """The lobby's stage: a platform each for the player (left) and the opponent (right), a bike spot and a
    rider on each."""
    x, y, z = garage
    side = []
    for who, dx, color, turn in (("Player", -1.6, [0.2, 0.4, 0.8, 1], 160), ("Opponent", 1.6, [0.8, 0.25, 0.2, 1], 200)):
        side += [
            m.cube("PvpPlatform" + ("Left" if dx < 0 else "Right"), (x + dx, y + 0.1, z - 3), (2.4, 0.2, 2.4), color),
            {"name": "Pvp%sBikeSpot" % who, "position": [x + dx, y + 0.2, z - 2.5], "rotation": [0, 90, 0]},
            {"name": "Pvp%sRider" % who, "position": [x + dx + (0.45 if dx < 0 else -0.45), y + 0.2, z - 3.4],
             "rotation": [0, turn, 0], "children": [{"template": "templates/rider/menu_rider.json"}]}]
    return {"name": "PvpEnvironment", "active": False, "children": side}


def countdown():
    return m.node("TournamentTimeLeft", m.rect((1, 1), (-124, -100), (220, 50)), [m.image([0, 0, 0, 0.55]), animator()],
                  [m.label("TournamentTimeLeftText", "", 28, color=m.GOLD, bold=True)])
