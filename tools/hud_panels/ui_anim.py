"""The HUD panels' animation clips and controllers: the trick notification's states, the won panel's stars and
point counters, and the missions panel's status pop. Clips call the panels' operations by name at the points
where the panels expect them (the stars' next-star and landing calls, the counters' count start and hand-over,
the notification ceremony's end)."""

ANIM = "anim/ui/"


def keys(*points):
    """A curve through (time, value) points, flat at each."""
    return [[t, v, 0, 0] for t, v in points]


def scale(path, *points):
    return [{"path": path, "property": "localScale.x", "keys": keys(*points)},
            {"path": path, "property": "localScale.y", "keys": keys(*points)}]


def alpha(path, *points):
    return [{"path": path, "component": "CanvasGroup", "property": "alpha", "keys": keys(*points)}]


def clip(length, curves, events=()):
    c = {"length": length, "curves": curves}
    if events:
        c["events"] = [{"time": t, "function": f} for t, f in events]
    return c


def trigger_states(default, states, any_state=(), transitions=()):
    """A one-layer controller. states: (name, clip file); any_state: (trigger, to); transitions: (from,
    trigger, to)."""
    params = sorted({t for t, _ in any_state} | {t for _, t, _ in transitions})
    return {
        "parameters": [{"name": p, "type": "Trigger"} for p in params],
        "layers": [{
            "name": "Base Layer",
            "defaultState": default,
            "states": [{"name": n, "clip": ANIM + f} for n, f in states],
            # A trigger set while already in the target restarts it, so it never lingers to fire later.
            "anyStateTransitions": [{"to": to, "duration": 0, "canTransitionToSelf": True,
                                     "conditions": [{"parameter": t}]} for t, to in any_state],
            "transitions": [{"from": f, "to": to, "duration": 0, "conditions": [{"parameter": t}]}
                            for f, t, to in transitions],
        }],
    }


def clips():
    out = {}
    # Trick notification: the whole notification fades and pops; the reward line shows only at the ceremony.
    out["trick_appear.clip.json"] = clip(0.3, scale("", (0, 0.6), (0.18, 1.1), (0.3, 1.0)) +
                                         alpha("", (0, 0), (0.12, 1), (0.3, 1)) + scale("RewardText", (0, 0), (0.3, 0)))
    out["trick_flip.clip.json"] = clip(0.25, scale("TrickText", (0, 1), (0.1, 1.3), (0.25, 1)) +
                                       scale("", (0, 1), (0.25, 1)) + alpha("", (0, 1), (0.25, 1)) +
                                       scale("RewardText", (0, 0), (0.25, 0)))
    out["trick_wheelie.clip.json"] = clip(0.2, scale("TrickText", (0, 1), (0.1, 1.08), (0.2, 1)) +
                                          scale("", (0, 1), (0.2, 1)) + alpha("", (0, 1), (0.2, 1)) +
                                          scale("RewardText", (0, 0), (0.2, 0)))
    out["trick_ceremony.clip.json"] = clip(
        1.8, scale("", (0, 1), (0.15, 1.15), (0.3, 1), (1.8, 1)) + scale("TrickText", (0, 1), (1.8, 1)) +
        scale("RewardText", (0, 0), (0.1, 0), (0.3, 1.35), (0.42, 1), (1.8, 1)) +
        alpha("", (0, 1), (1.3, 1), (1.8, 0)), [(1.8, "OnCelebrationFinished")])
    # Stars: the gold star grows out of its slot with a turn; later stars overshoot more. The next star
    # begins before this one lands, and the landing shakes the panel.
    out["star_empty.clip.json"] = clip(0.1, scale("Fill", (0, 0), (0.1, 0)) + [
        {"path": "Fill", "property": "localEulerAngles.z", "keys": keys((0, 0), (0.1, 0))}])
    for n, overshoot in ((1, 1.35), (2, 1.5), (3, 1.7)):
        out[f"star_appear{n}.clip.json"] = clip(
            0.55, scale("Fill", (0, 0), (0.3, overshoot), (0.45, 1), (0.55, 1)) +
            [{"path": "Fill", "property": "localEulerAngles.z", "keys": keys((0, -120), (0.3, 0), (0.55, 0))}],
            [(0.35, "LaunchNextStar"), (0.45, "OnGameStarAppearFinished")])
    # Point counters: hidden until their turn, then a pop; the count starts as it lands and the next counter
    # is started a little later.
    out["counter_hidden.clip.json"] = clip(0.1, scale("", (0, 0), (0.1, 0)))
    out["counter_appear.clip.json"] = clip(0.8, scale("", (0, 0), (0.2, 1.2), (0.3, 1), (0.8, 1)),
                                           [(0.3, "StartCountingPoints"), (0.7, "StartNextAnimation")])
    # Mission status: a pop each time the count changes.
    out["status_pop.clip.json"] = clip(0.3, scale("", (0, 1.4), (0.3, 1)))
    return out


def controllers():
    return {
        "trick_notification.controller.json": trigger_states("Appear", [
            ("Appear", "trick_appear.clip.json"), ("SingleFlipNotification", "trick_flip.clip.json"),
            ("WheelieActive", "trick_wheelie.clip.json"), ("FlipComboCeremony", "trick_ceremony.clip.json")]),
        "won_star.controller.json": trigger_states(
            "Empty", [("Empty", "star_empty.clip.json"), ("Appear", "star_appear1.clip.json"),
                      ("Appear2", "star_appear2.clip.json"), ("Appear3", "star_appear3.clip.json")],
            any_state=[("empty", "Empty")],
            transitions=[("Empty", "appear", "Appear"), ("Empty", "appear2", "Appear2"),
                         ("Empty", "appear3", "Appear3")]),
        "won_counter.controller.json": trigger_states(
            "Hidden", [("Hidden", "counter_hidden.clip.json"), ("Appear", "counter_appear.clip.json")],
            any_state=[("Hide", "Hidden")], transitions=[("Hidden", "Appear", "Appear")]),
        "mission_status.controller.json": trigger_states("Pop", [("Pop", "status_pop.clip.json")]),
    }
