#!/usr/bin/python3
"""A blind student uses buffon with the keyboard alone, under Orca.

Started by run_orca_test.sh inside a private session bus with the
accessibility bus on. It sets up speech-dispatcher with its generic module
and a recorder in place of a voice, so that every utterance Orca sends ends up
in a file, starts Orca with settings of its own and then the program, and
presses real keys (xdotool) as a student would, checking after each step
what Orca said: the result at start-up and after every drop, once and never
per plotted needle, a stop with Escape, a field's value, the estimate's
interval, the picture and the result read line by line in flat review, the
page that a page turn shows, the chart's table, and on the third page a
step and a pause, each telling the figures once. Every wait has a deadline;
any fault ends the run with a failure and the last utterances.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time

SEPARATOR = "\x1e"
SPOKEN_RESULT = re.compile(
    r"notification (?:(?P<stopped>Drop stopped after (?P<stopped_at>\d+) needles?\.) )?"
    r"(?:(?P<c>\d+) of (?P<n>\d+) lines crossed gridline\. "
    r"Probability adjusted for ratio of spacing to needle length = "
    r"p = (?P=c)/(?P=n)\*(?P<s>\d+)/(?P<l>\d+) = (?P<p>\d+\.\d{3})\. "
    r"Estimate of Pi= 2/p= (?P<estimate>\d+\.\d{6})\. "
    r"|(?P<none>(?:None of the \d+ needles|The one needle) crossed (?:a|no) gridline, "
    r"so there is no estimate of Pi yet\.) )"
    r"Run time: (?P<time>-?\d+\.\d{3}) seconds\."
    r"(?: (?P<interval>95% interval (?P<low>\d+\.\d+) to (?P<high>\d+\.\d+) \(standard error \d+\.\d+\))\.)?$"
)


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


class Speech:
    """What Orca said, utterance by utterance, as the recorder wrote it."""

    def __init__(self, path):
        self.path = path
        self.heard = 0  # utterances already looked at by wait()

    def all(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return [u.strip() for u in f.read().split(SEPARATOR)[:-1]]
        except FileNotFoundError:
            return []

    def mark(self):
        return len(self.all())

    def since(self, mark):
        return self.all()[mark:]

    # Qt holds a key until the screen reader has said whether it takes it;
    # when that answer is lost the key comes some 25 s late: a wait outlasts it.
    def wait(self, what, pattern, seconds=75):
        """The first utterance from here on that matches pattern."""
        regex = re.compile(pattern)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            utterances = self.all()
            for i in range(self.heard, len(utterances)):
                match = regex.search(utterances[i])
                if match:
                    self.heard = i + 1
                    return match
            time.sleep(0.1)
        raise Failure(f"{what}: not said within {seconds} s")

    def settle(self, seconds=1.5):
        """Waits until Orca has said nothing new for this long."""
        count, quiet_since = self.mark(), time.monotonic()
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.mark()
            if now != count:
                count, quiet_since = now, time.monotonic()
            elif time.monotonic() - quiet_since >= seconds:
                break
        self.heard = count


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--delay", "60", name], check=True)
        time.sleep(0.35)


def orca_key(name):
    """A key with Orca's modifier, Insert, held."""
    subprocess.run(["xdotool", "keydown", "Insert", "key", name, "keyup", "Insert"], check=True)
    time.sleep(0.35)


def set_up(work):
    """speech-dispatcher with a recorder for a voice, and Orca's settings."""
    home = os.path.join(work, "home")
    config = os.path.join(work, "config")
    modules = os.path.join(config, "speech-dispatcher", "modules")
    for d in (home, modules, os.path.join(work, "logs"), os.path.join(work, "orca")):
        os.makedirs(d, exist_ok=True)
    spoken = os.path.join(work, "spoken")
    recorder = os.path.join(work, "record.sh")
    with open(recorder, "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\036' \"$1\" >>'{spoken}'\n")
    os.chmod(recorder, 0o755)
    with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
        f.write(
            f'LogLevel 4\nLogDir "{work}/logs"\n'
            # No sound card: the server's own output goes to libao's null driver.
            'AudioOutputMethod "libao"\n'
            'AddModule "recorder" "sd_generic" "recorder.conf"\n'
            'DefaultModule recorder\nLanguageDefaultModule "en" "recorder"\n'
        )
    with open(os.path.join(modules, "recorder.conf"), "w") as f:
        # The module quotes the text it puts in place of $DATA.
        f.write(f"GenericExecuteSynth \"{recorder} \\'$DATA\\'\"\n"
                # One utterance is one record: the module splits at none of its
                # punctuation and cuts no long text into pieces.
                'GenericDelimiters "`"\nGenericMaxChunkLength 100000\n'
                'GenericLanguage "en" "en" "utf-8"\nAddVoice "en" "MALE1" "recorder"\n')
    with open(os.path.join(home, ".libao"), "w") as f:
        f.write("default_driver=null\n")
    settings = {
        "general": {
            "enableSpeech": True,
            "speechServerFactory": "speechdispatcherfactory",
            "keyboardLayout": 1,  # desktop: flat review on the keypad
            "enableKeyEcho": False,
            "enableBraille": False,
            "enableSound": False,
            "enableTutorialMessages": False,
        },
        "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {}}},
        "pronunciations": {},
        "keybindings": {},
    }
    with open(os.path.join(work, "orca", "user-settings.conf"), "w") as f:
        json.dump(settings, f)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config)
    return env, spoken


def spoken_result(speech, what, needles, spacing, length, seconds=90):
    """The notification of a finished drop, checked against the settings and its own arithmetic."""
    match = speech.wait(what, r"^notification ", seconds)
    utterance = match.string
    result = SPOKEN_RESULT.match(utterance)
    check(result, f"{what}: {utterance!r} is the result as the window shows it")
    if result["c"]:
        c, n, s, l = (int(result[k]) for k in ("c", "n", "s", "l"))
        check((n, s, l) == (needles, spacing, length), f"{what}: {utterance!r} is for {needles}, {spacing}, {length}")
        p = c / n * s / l
        check(abs(float(result["p"]) - p) <= 0.0005 + 1e-12, f"{what}: p in {utterance!r}")
        check(abs(float(result["estimate"]) - 2 / p) <= 5e-7 + 1e-12, f"{what}: the estimate in {utterance!r}")
        check(result["interval"], f"{what}: the interval in {utterance!r}")
        low, high = float(result["low"]), float(result["high"])
        check(low <= float(result["estimate"]) <= high, f"{what}: the estimate lies in its interval: {utterance!r}")
    else:
        check(not result["interval"], f"{what}: no interval without a crossing: {utterance!r}")
    return result


def told_once(speech, mark, what):
    """The drop's end was spoken once, and nothing of it per plotted needle."""
    speech.settle()
    said = speech.since(mark)
    ends = [u for u in said if u.startswith("notification ")]
    check(len(ends) == 1, f"{what}: told once, not {len(ends)} times: {ends}")
    per_needle = [u for u in said if "lines crossed gridline" in u and not u.startswith("notification ")]
    check(not per_needle, f"{what}: results spoken besides the notification: {per_needle}")


def flat_review(speech, lines=40):
    """Every line of the window in flat review, from its top down."""
    speech.settle()
    mark = speech.mark()
    orca_key("KP_Home")
    for _ in range(lines):
        keys("KP_Page_Up")
    speech.settle()
    return speech.since(mark)


def lesson_pages(speech, ok):
    """The second page, turned to after the first page's flat review, is in
    flat review too: its chart's description, which no Tab stop reaches. The
    turn tells what the chart shows and the table's estimate, once; no page
    entry in the whole lesson says "layered pane"; a zoom key says the scale."""
    speech.settle()
    mark = speech.mark()
    keys("ctrl+shift+Tab")
    speech.wait("back on the second page", r"^Show distribution chart panel\.")
    speech.settle()
    told = [u for u in speech.since(mark) if u.startswith("notification ")]
    check(len(told) == 1, f"the page turn told once, not {len(told)} times: {told}")
    turn = re.fullmatch(r"notification The chart shows the adjusted crossings per needle angle in "
                        r"(?:13 bins of columns|\d+ pixel columns) under the sine curve, "
                        r"and the table estimates pi at (\d\.\d{4})\.", told[0])
    check(turn, f"the page turn tells the chart and its estimate: {told[0]!r}")
    ok(f"the page turn says in one sentence what the chart shows: {told[0]!r}")

    lines = flat_review(speech)
    chart = [u for u in lines if re.search(r"Adjusted crossings per needle angle in \d+ (bins of columns|pixel columns)", u)]
    check(chart, f"the chart's description in flat review of the second page: {lines}")
    # The table's rows shown, each its seven numbers (its closing lines are
    # the table's caption, which flat review does not show).
    table = [u for u in lines if re.search(r"\d+\.\d \d{5} +\d+ \d\.\d{4} \d\.\d{4} \d\.\d{4} \d\.\d{4}$", u)]
    check(table, f"the table's rows in flat review of the second page: {lines}")
    ok(f"flat review of the second page after the first's reads the chart: {chart[0]!r}")

    layered = [u for u in speech.all() if "layered pane" in u]
    check(not layered, f"no page entry says \"layered pane\": {layered}")
    ok("no page entry in the lesson says \"layered pane\"")

    scales = []
    for key in ("ctrl+equal", "ctrl+minus", "ctrl+minus", "ctrl+0"):
        speech.settle()
        keys(key)
        scales.append(int(speech.wait(f"the scale after {key}", r"^notification Zoom (\d+)%$")[1]))
    check(scales[0] > 100 and scales[1:] == [100, 75, 100], f"the scales told: {scales}")
    ok(f"each zoom key says the new scale: {scales}")


def tab_to(speech, what, pattern, most=12):
    """Tab until Orca reads the control that pattern matches."""
    regex = re.compile(pattern)
    for _ in range(most):
        mark = speech.mark()
        keys("Tab")
        speech.settle(0.8)
        if any(regex.search(u) for u in speech.since(mark)):
            return
    raise Failure(f"{what}: not reached with {most} Tabs")


def lesson_menus_and_fields(speech, ok, picture):
    """The drawn needles, the menus opened from the keyboard, the coupled field.

    picture is what flat review read of the needle picture after the
    stopped drop, whose first 1,000 needles it shows."""
    drawn = [u for u in picture if re.search(r"the 1,000 needles drawn make \d[\d,]* crossings; "
                                             r"in all, \d[\d,]* crossings of \d[\d,]* needles", u)]
    check(drawn, f"the picture's description gives the drawn needles' crossings: {picture}")
    ok(f"flat review gives the drawn needles' own crossings: {drawn[0]!r}")

    # Back on the first page, from the second, where the pages' lesson ends.
    keys("ctrl+shift+Tab")
    speech.settle()
    # Shift+F10 on a button of the first page: the page's menu, its opening
    # spoken, each item read with its key.
    tab_to(speech, "the plotted drop's button", r"^Drop needles \(1st 1000 plotted\) push button")
    speech.settle()
    mark = speech.mark()
    keys("shift+F10")
    # The menu opens with its first item chosen, which is what Orca says first.
    speech.wait("the page menu's first item", r"Copy picture\s+Ctrl\+Shift\+C")
    check(re.match(r"Copy picture\s+Ctrl\+Shift\+C", speech.since(mark)[0]),
          f"the menu's opening is spoken as its first item: {speech.since(mark)}")
    keys("Down")
    speech.wait("the save item", r"Save picture as\S*\s+Ctrl\+S")
    keys("Down")
    speech.wait("the result's item", r"Copy result\s+Ctrl\+Shift\+R")
    keys("Escape")
    speech.settle()
    ok(f"Shift+F10 on the first page opens its menu, items read with their keys: {speech.since(mark)}")

    # The table's menu: Qt's own items, then the table's with their keys.
    # The focus comes back to the table, where the table's lesson left it:
    # a Tab now would take it away (and a key the screen reader delays
    # would come after the menu).
    keys("ctrl+Tab")
    speech.wait("the table focused again", r"^table with 361 rows 7 columns\.?$")
    speech.settle()
    mark = speech.mark()
    keys("shift+F10")
    speech.wait("the table menu's first item", r"\s+Ctrl\+[A-Z]")
    keys("Up")
    speech.wait("the table's save item", r"Save table as\S*\s+Ctrl\+Shift\+S")
    keys("Escape")
    speech.settle()
    ok(f"Shift+F10 on the table opens its menu, its items read with their keys: {speech.since(mark)}")
    keys("ctrl+shift+Tab")
    speech.settle()

    # The coupled field: typing 12 over a spacing of 20 passes through 1,
    # which sets the needle to 5; that is told once.
    tab_to(speech, "the line spacing", r"^Line spacing \d+ spin button")
    speech.settle()
    mark = speech.mark()
    keys("ctrl+a", "1", "2")
    speech.wait("the needle changed by the coupling", r"^notification Needle length 5\.?$")
    speech.settle()
    told = [u for u in speech.since(mark) if u.startswith("notification ")]
    check(len(told) == 1, f"the coupled change told once, not {len(told)} times: {told}")
    ok(f"the coupling's change of the other field is told once: {told[0]!r}")


def lesson_table(speech, ok):
    """The chart's table read as a table: its first row whole as the focus
    comes to it, the next column's cell with its letter, the next row whole."""
    speech.settle()
    # From the chart's page, where the pages' lesson ends, to the first and back.
    keys("ctrl+shift+Tab")
    speech.wait("back on the first page", r"^Drop needles panel\.")
    keys("ctrl+Tab")
    speech.wait("the chart's page again", r"^Show distribution chart panel\.")
    # The focus comes back to the table, where it was on this page.
    speech.wait("the table once more", r"^table with 361 rows 7 columns\.?$")
    # The first row read whole; column 0 stands for the angles from 0, whose needles never cross.
    speech.wait("the first cell", r"^0\.0\.$")
    speech.wait("the first row's B", r"^00000\.$")
    speech.settle()
    mark = speech.mark()
    keys("ctrl+Right")
    # Orca 43 says the header with its role: "B column header 00000."
    letter = speech.wait("column B's letter", r"^B(?: column header)?(,? 00000)?\.?$")
    if not letter[1]:
        speech.wait("column B's first cell", r"^00000\.?$")
    speech.settle()
    told = " ".join(u.rstrip(".") for u in speech.since(mark)).replace(",", "").replace(" column header", "")
    check(told == "B 00000", f"B and its cell, once: {speech.since(mark)}")
    ok(f"Ctrl+Right reads the next cell with its letter: {told!r}")
    mark = speech.mark()
    keys("Down")
    # The next row, 180/361 degrees on, read whole as its line shows it.
    speech.wait("the second row", r"^0\.5\.$")
    speech.settle()
    row = [u.rstrip(".") for u in speech.since(mark)]
    check(len(row) == 7 and all(re.fullmatch(r"\d+(\.\d+)?", n) for n in row), f"the second row's seven numbers: {row}")
    check(re.fullmatch(r"\d{5}", row[1]) and re.fullmatch(r"\d\.\d{4}", row[3]), f"B and D as the table shows them: {row}")
    ok(f"Down reads the next row whole: {' '.join(row)}")


def unwritable_folder(work):
    """A small folder a save must fail in. Root writes into any folder whose
    permissions forbid it, so for root the folder is made immutable (and
    made mutable again by release_folder); /proc would do, but the file
    dialog's list of its hundreds of entries stalls the screen reader."""
    folder = os.path.join(work, "read-only")
    os.makedirs(folder, exist_ok=True)
    if os.geteuid() == 0:
        subprocess.run(["chattr", "+i", folder], check=True)
    else:
        os.chmod(folder, 0o500)
    try:
        open(os.path.join(folder, "probe"), "w").close()
    except OSError:
        return folder
    raise Failure(f"{folder} can be written: the failed save cannot be tried")


def release_folder(folder):
    if os.geteuid() == 0:
        subprocess.run(["chattr", "-i", folder], check=False)


def lesson_save_box(speech, work, ok):
    """A save that fails, through the real file dialog, ten times in ten:
    the box that follows the dialog is spoken with its text each time."""
    folder = unwritable_folder(work)
    try:
        save_box_ten_times(speech, os.path.join(folder, "needles.png"))
    finally:
        release_folder(folder)
    ok("the failed save's box is read with its text ten times in ten")


def save_box_ten_times(speech, target):
    for attempt in range(1, 11):
        speech.settle()
        keys("ctrl+s")
        speech.wait(f"save {attempt}: the file dialog", r"Save picture as")
        speech.settle()
        keys("ctrl+a")
        subprocess.run(["xdotool", "type", "--delay", "40", target], check=True)
        time.sleep(0.5)
        keys("Return")
        speech.wait(f"save {attempt}: the box's text", "Could not save " + re.escape(target), 30)
        speech.settle()
        keys("Return")


def lesson_title(speech, ok):
    """Orca's title command reads the window's title, the frame's name."""
    speech.settle()
    mark = speech.mark()
    orca_key("KP_Enter")
    speech.wait("the window's title", r"Buffon's needle")
    speech.settle()
    ok(f"Orca's title command reads the window: {speech.since(mark)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    env, spoken_path = set_up(args.work)
    speech = Speech(spoken_path)
    logs = os.path.join(args.work, "logs")
    orca = subprocess.Popen(
        ["orca", "-u", os.path.join(args.work, "orca"), "--debug-file", os.path.join(logs, "orca.debug")],
        env=env,
        stdout=open(os.path.join(logs, "orca.out"), "w"),
        stderr=subprocess.STDOUT,
    )
    program = None
    passed = 0

    def ok(step):
        nonlocal passed
        passed += 1
        print(f"ok - {step}", flush=True)

    try:
        speech.wait("Orca starting", r"^Screen reader on\.$", 60)
        ok("Orca speaks through speech-dispatcher into the recorder")

        mark = speech.mark()
        program_env = dict(env, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8", LANG="C.UTF-8")
        program_env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        program = subprocess.Popen([args.program], env=program_env)
        first = spoken_result(speech, "the start-up drop", 1000000, 20, 20)
        check(not first["stopped"], "the start-up drop ran to its end")
        speech.wait("the focus on the page tabs", r"^Drop needles page tab list\.$")
        told_once(speech, mark, "the start-up drop")
        ok(f"the start-up result is spoken once: {first.string!r}")

        keys("Tab")
        speech.wait("the needle counts", r"^1,000,000\.$")
        keys("Tab")
        speech.wait("the line spacing", r"^Line spacing 20 spin button\.$")
        keys("Up")
        speech.wait("the spacing stepped up", r"^21$")
        keys("Down")
        speech.wait("the spacing stepped back", r"^20$")
        ok("the line spacing reads 20 and speaks its new values 21 and 20")

        keys("Tab", "Tab")
        speech.wait("the plotted drop's button", r"^Drop needles \(1st 1000 plotted\) push button\.$")
        keys("Tab")
        speech.wait("the fast drop's button", r"^Fast drop \(assumes needle length=spacing\) push button\.$")
        ok("the buttons are read with their visible hints")
        speech.settle()
        mark = speech.mark()
        keys("space")
        fast = spoken_result(speech, "the fast drop", 1000000, 2, 2)
        told_once(speech, mark, "the fast drop")
        ok(f"the fast drop's result is spoken once: {fast.string!r}")

        keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
        speech.wait("back at the needle counts", r"^1,000,000\.$")
        keys("Up", "Up", "Up")
        speech.wait("1,000 chosen", r"^1,000\.?$")
        keys("Tab", "Tab", "Tab")
        speech.wait("the plotted drop's button again", r"^Drop needles \(1st 1000 plotted\) push button\.$")
        speech.settle()
        mark = speech.mark()
        keys("space")
        plotted = spoken_result(speech, "the plotted drop of 1,000 needles", 1000, 20, 20)
        told_once(speech, mark, "the plotted drop of 1,000 needles")
        ok(f"1,000 plotted needles, the result spoken once at the end: {plotted.string!r}")

        keys("shift+Tab", "shift+Tab", "shift+Tab")
        speech.wait("the needle counts once more", r"^1,000\.$")
        keys("Down", "Down", "Down", "Down", "Down")
        speech.wait("100,000,000 chosen", r"^100,000,000\.?$")
        keys("Tab", "Tab", "Tab")
        speech.wait("the plotted drop's button a third time", r"^Drop needles \(1st 1000 plotted\) push button\.$")
        speech.settle()
        mark = speech.mark()
        # Escape right behind the Space that starts the drop: STOP is taken at a yield.
        subprocess.run(["xdotool", "key", "--delay", "60", "space", "Escape"], check=True)
        match = speech.wait("the stopped drop", r"^notification ", 90)
        stopped = SPOKEN_RESULT.match(match.string)
        check(stopped and stopped["stopped"], f"the stop is said: {match.string!r}")
        at = int(stopped["stopped_at"])
        check(at < 100000000 and (at - 1) % 1048576 == 0, f"stopped at a yield, after {at} needles")
        if stopped["c"]:
            check(int(stopped["n"]) == at, f"the result is for the {at} needles dropped: {match.string!r}")
        told_once(speech, mark, "the stopped drop")
        ok(f"a drop of 100,000,000 stopped with Escape says so once: {match.string!r}")

        # Flat review, from the top of the window down, line by line.
        speech.settle()
        mark = speech.mark()
        orca_key("KP_Home")
        for _ in range(40):
            keys("KP_Page_Up")
        speech.settle()
        lines = speech.since(mark)
        picture = [u for u in lines if re.match(r"Grid of lines 20 pixels apart with the first 1000 of \d+ needles", u)]
        check(picture, f"the needle picture's description in flat review: {lines}")
        if stopped["interval"]:
            interval = [u for u in lines if stopped["interval"] in u]
            check(interval, f"the interval {stopped['interval']!r} in flat review: {lines}")
        if stopped["c"]:
            p_line = [u for u in lines if re.search(r"(^| )p = \d+/\d+\*20/20 = \d\.\d{3}$", u)]
            check(p_line, f"the result's p line read as a line of its own: {lines}")
        note = [u for u in lines if "Note: Needle length limited to two times the line spacing" in u]
        check(note, f"the note's own text in flat review: {lines}")
        ok("flat review reads the picture, the note and the result line by line with its interval")

        speech.settle()
        keys("ctrl+Tab")
        speech.wait("the page turned", r"^Show distribution chart panel\.")
        ok("turning the page says which page is shown")
        keys("Tab")
        speech.wait("the table", r"^Distribution table\.$")
        speech.wait("the table's size", r"^table with 361 rows 7 columns\.?$")
        speech.settle()
        mark = speech.mark()
        # To the end, then a line up and down again: Orca reads the line it comes to.
        keys("ctrl+End", "Up", "Down")
        speech.wait("the table's last line", r"^Estimate of Pi.*= \d+\.\d{4}\.?$")
        ok("the table is read line by line, to its estimate")

        # The third page: its start button has the focus, Right steps a needle
        # and tells the figures once; a start and a pause tell them at the pause.
        speech.settle()
        keys("ctrl+Tab")
        speech.wait("the third page", r"^Watch the needles fall panel\.")
        speech.settle()
        mark = speech.mark()
        keys("Right")
        speech.wait("the figures after a step", r"^notification Needles n: 1\. Crossings k: [0-2]\. "
                    r"Crossings per needle k/n: [0-2]\.0000\. Estimate of pi: ")
        speech.settle()
        told = [u for u in speech.since(mark) if u.startswith("notification ")]
        check(len(told) == 1, f"the step told once, not {len(told)} times: {told}")
        ok(f"a step with Right tells the figures once: {told[0]!r}")
        keys("space")
        time.sleep(1)
        keys("space")
        match = speech.wait("the figures at the pause", r"^notification Paused\. Needles n: (?P<n>[\d,]+)\. "
                            r"Crossings k: (?P<k>[\d,]+)\. ")
        n, k = (int(match[key].replace(",", "")) for key in ("n", "k"))
        check(n > 1, f"needles fell between the start and the pause: {match.string!r}")
        check(k == 0 or re.search(r"Estimate of pi: \d\.\d{6}\. 95% interval \d", match.string),
              f"the estimate and its interval at the pause: {match.string!r}")
        speech.settle()
        per_needle = [u for u in speech.since(mark) if u.startswith("notification needle ")]
        check(not per_needle, f"nothing told per needle at 10 a second: {per_needle}")
        ok(f"a pause tells the figures once: {match.string!r}")

        # The pages in flat review, and what a page turn and a zoom say.
        lesson_pages(speech, ok)

        # The distribution table, read by its cells.
        lesson_table(speech, ok)

        # The drawn needles, menus from the keyboard, the coupled field.
        lesson_menus_and_fields(speech, ok, picture)

        # The failed save's box after the file dialog, ten times.
        lesson_save_box(speech, args.work, ok)

        # The window's title, as a frame's.
        lesson_title(speech, ok)
    except Failure as failure:
        print(f"orca: FAILED: {failure}", file=sys.stderr)
        print("orca: the last utterances:", file=sys.stderr)
        for utterance in speech.all()[-25:]:
            print(f"    {utterance!r}", file=sys.stderr)
        return 1
    finally:
        for process in (program, orca):
            if process is not None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
    print(f"orca: {passed} steps passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
