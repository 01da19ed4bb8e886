"""Reads a Moodle XML quiz as Moodle's documented cloze syntax describes it,
without anything from LACUNIER's writer, and prints what a pupil meets, a
line each:

  question TYPE NAME
  answer TYPE WEIGHT ANSWER      (one per sub-question, in order)
  text TEXT                      (line ends as \\n, backslashes doubled)
  unescaped CHARACTERS
  outside TEXT

A sub-question is {weight:TYPE:answers}; answers are separated by "~", each
may start with "=" (right) or %n%, and may end with "#feedback"; inside one,
} # ~ / " \\ are written after a backslash; the HTML editor's entities are
undone; in a short answer "*" is a wildcard and "\\*" a star. The text is the
question text as HTML with every sub-question replaced by [[n]]: paragraphs
end with a blank line, <br> with a line end. "unescaped" lists the ASCII
punctuation left as such in the shown text (Moodle's filters look for it:
$$ TeX, @@ algebra, :-) emoticons...), "outside_nolink" the shown text that
is not inside <nolink> (where the linking filters stay off)."""
import html
import html.parser
import re
import sys
import xml.etree.ElementTree as ET

TYPES = ("NUMERICAL|NM|MULTICHOICE|MC|MULTICHOICE_V|MCV|MULTICHOICE_H|MCH|"
         "SHORTANSWER|SA|MW|SHORTANSWER_C|SAC|MWC|MULTICHOICE_S|MCS|"
         "MULTICHOICE_VS|MCVS|MULTICHOICE_HS|MCHS|MULTIRESPONSE|MR|"
         "MULTIRESPONSE_H|MRH|MULTIRESPONSE_S|MRS|MULTIRESPONSE_HS|MRHS")
START = re.compile(r"\{([0-9]*):(" + TYPES + r"):")
ESCAPES = {"}": "}", "#": "#", "~": "~", "/": "/", '"': '"', "\\": "\\"}


def split_unescaped(body, sep):
    """Splits at sep where no backslash (nor an entity's "&") comes before."""
    parts, cur, i = [], "", 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            cur += body[i:i + 2]
            i += 2
            continue
        if c == sep and not cur.endswith("&"):
            parts.append(cur)
            cur = ""
        else:
            cur += c
        i += 1
    parts.append(cur)
    return parts


def unescape_answer(text, shortanswer):
    out, i = "", 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n in ESCAPES:
                out += ESCAPES[n]
            elif n == "*" and shortanswer:
                out += "\\*"  # kept for the wildcard rule below
            else:
                out += c + n
            i += 2
            continue
        out += c
        i += 1
    out = html.unescape(out)
    if shortanswer:
        if re.search(r"(?<!\\)\*", out):
            raise ValueError("wildcard in answer: " + out)
        out = out.replace("\\*", "*")
    return out


def read_subquestions(text):
    """The sub-questions in order, and the text with each as [[n]]."""
    answers, rest, out = [], text, ""
    while True:
        m = START.search(rest)
        if not m:
            out += rest
            break
        # The sub-question ends at the first "}" that no backslash escapes.
        i, end = m.end(), None
        while i < len(rest):
            if rest[i] == "\\":
                i += 2
                continue
            if rest[i] == "}":
                end = i
                break
            i += 1
        if end is None:
            raise ValueError("unterminated sub-question")
        kind = m.group(2)
        right = []
        for alt in split_unescaped(rest[m.end():end], "~"):
            feedback = split_unescaped(alt, "#")
            alt = feedback[0]
            if alt.startswith("="):
                right.append(unescape_answer(alt[1:], kind in ("SA", "SHORTANSWER", "MW")))
        if len(right) != 1:
            raise ValueError("expected one right answer, got %r" % right)
        answers.append({"weight": m.group(1), "type": kind, "answer": right[0]})
        out += rest[:m.start()] + "[[%d]]" % len(answers)
        rest = rest[end + 1:]
    return answers, out


class Shown(html.parser.HTMLParser):
    """The text a browser shows, and what of it Moodle's filters would see
    as punctuation or outside <nolink>."""

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.text, self.unescaped, self.outside, self.nolink, self.p = "", "", "", 0, 0

    def handle_starttag(self, tag, attrs):
        if tag == "nolink":
            self.nolink += 1
        elif tag == "br":
            self.text += "\n"
        elif tag == "p":
            if self.p:
                raise ValueError("<p> inside <p>")
            self.p = 1
        else:
            raise ValueError("tag <%s>" % tag)

    def handle_endtag(self, tag):
        if tag == "nolink":
            self.nolink -= 1
        elif tag == "p":
            self.p = 0
            self.text += "\n\n"

    def handle_data(self, data):
        if not self.p:
            if data.strip():
                raise ValueError("text outside a paragraph: " + data)
            return
        shown = re.sub(r"\[\[[0-9]+\]\]", "", data)
        self.unescaped += "".join(c for c in shown if c.isascii() and not c.isalnum() and c != " ")
        if self.nolink == 0:
            self.outside += shown.strip()
        self.text += data

    def handle_charref(self, name):
        if not self.p:
            raise ValueError("text outside a paragraph")
        self.text += html.unescape("&#" + name + ";")

    def handle_entityref(self, name):
        self.text += html.unescape("&" + name + ";")


def main():
    quiz = ET.parse(sys.argv[1]).getroot()
    if quiz.tag != "quiz":
        raise ValueError("root is not <quiz>")
    for q in quiz.findall("question"):
        kind = q.get("type")
        name = q.findtext("name/text")
        qt = q.find("questiontext")
        if qt.get("format") != "html":
            raise ValueError("question text is not HTML")
        answers, text = read_subquestions(qt.findtext("text"))
        shown = Shown()
        shown.feed(text)
        shown.close()
        print("question", kind, name)
        for a in answers:
            print("answer", a["type"], a["weight"], a["answer"])
        print("text", shown.text.rstrip("\n").replace("\\", "\\\\").replace("\n", "\\n"))
        print("unescaped", shown.unescaped)
        print("outside", shown.outside)


main()
