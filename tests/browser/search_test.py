#!/usr/bin/env python3
"""The archive's search as headless Chromium runs it from a local folder (file://).

A generated mail archive of a few hundred messages is converted with --search into Shift_JIS
pages and into UTF-8 pages. For each, the search page answers a set of queries (cut from the
pages' texts, with full-width, quoted and several-term forms): its result list must name the
pages the plain reference names, in index order, with the hits of each snippet marked, and its
count must equal the reference's. The search page's folding must agree with the program's for
every character. A text with hostile lines must stay text on the search page. On a larger
archive, a term whose pairs nearly every page holds is confirmed only as far as 2 MiB of files
allow, the results shown aside: the first results are still the reference's, the page says how
many candidates are left, and asked to confirm them all it gives the reference's count.

Usage: search_test.py QUORVANE-CONVERT SEARCH-TEST-TOOL
"""
import email.message
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse

program, tool = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
failures = []


def fail(message):
    failures.append(message)
    print(message)


def chromium(url, budget=60000, extra=()):
    """The DOM of `url` once its scripts are done, as headless Chromium shows it."""
    command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + os.path.join(work, "profile"),
               "--virtual-time-budget=%d" % budget, *extra, "--dump-dom", url]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=300)
    return done.stdout.decode("utf-8", "replace")


def run(*args, stdin=None):
    return subprocess.run(args, input=stdin, stdout=subprocess.PIPE, check=True).stdout.decode()


# A harness that opens a page in a frame for each job, waits until the search page says it is
# done, and copies what it shows into its own DOM: one browser for all the queries. A job is an
# address part of the search page ("q=..."), or {open, type}: the page `open` (the search page or
# a listed page) with `type` typed into its search box and the box sent, as a reader does.
HARNESS = """<!DOCTYPE html><meta charset="UTF-8"><body><pre id="out"></pre><script>
"use strict";
var jobs = %s;
var out = [];
function texts(list, selector) {
    return list.map(function (li) {
        var node = li.querySelector(selector);
        return node ? node.textContent : null;
    });
}
function next(k) {
    if (k === jobs.length) {
        document.getElementById("out").textContent = JSON.stringify(out);
        return;
    }
    var job = typeof jobs[k] === "string" ? { open: "index-search.htm#" + jobs[k] } : jobs[k];
    var frame = document.createElement("iframe");
    frame.src = job.open;
    document.body.appendChild(frame);
    var typed = !job.type;
    (function wait() {
        var doc = frame.contentDocument;
        if (!typed) {
            var box = doc && doc.readyState === "complete" && doc.querySelector("input[name=q]");
            if (box) {
                typed = true;
                box.value = job.type;
                doc.body.removeAttribute("data-state");
                box.form.requestSubmit();
            }
            setTimeout(wait, 20);
            return;
        }
        var state = doc && doc.body && doc.body.getAttribute("data-state");
        if (state !== "done" && state !== "error") {
            setTimeout(wait, 20);
            return;
        }
        var items = Array.from(doc.querySelectorAll("#qs-results > li"));
        out.push({
            status: doc.getElementById("qs-status").textContent,
            names: items.map(function (li) {
                return decodeURIComponent(li.querySelector("a").getAttribute("href").split("#")[0]);
            }),
            marked: items.every(function (li) { return li.querySelector(".qs-snippet mark") !== null; }),
            pages: items.map(function (li) { return Number(li.getAttribute("data-page")); }),
            subjects: texts(items, "a"),
            meta: texts(items, ".qs-meta"),
            snippets: texts(items, ".qs-snippet"),
            marks: items.map(function (li) {
                return Array.from(li.querySelectorAll(".qs-snippet mark"), function (m) {
                    return m.textContent;
                });
            }),
            more: doc.getElementById("qs-more").textContent,
            address: frame.contentWindow.location.hash,
            loaded: frame.contentWindow.QS.index.loaded.slice(),
        });
        frame.remove();
        next(k + 1);
    })();
}
next(0);
</script>"""


def search_in_frames(out, jobs):
    """What the search page at `out` shows for each job in `jobs` (see HARNESS)."""
    with open(os.path.join(out, "harness.htm"), "w", encoding="utf-8") as f:
        f.write(HARNESS % json.dumps(jobs))
    dom = chromium("file://" + os.path.join(out, "harness.htm"), 600000,
                   ["--allow-file-access-from-files"])
    found = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
    return json.loads(html.unescape(found.group(1))) if found and found.group(1) else None


def query_hash(query, *more):
    return "&".join(["q=" + urllib.parse.quote(query, safe="")] + list(more))


def index_file(folder, name):
    """The file of the index's data file `name` ("t0"), which carries the index's number."""
    with open(os.path.join(folder, "meta.js"), encoding="utf-8") as f:
        return "%s-%s.js" % (name, re.search(r"version:(\d+)", f.read()).group(1))


def count_of(status):
    found = re.match(r"(\d+) 件見つかりました", status)
    if found:
        return int(found.group(1))
    return 0 if status.startswith("見つかりませんでした") else -1


archive = os.path.join(work, "archive.mbox")
run(tool, "archive", archive, "1200000")
queries = None
for encoding in ("shift_jis", "utf-8"):
    out = os.path.join(work, encoding)
    os.makedirs(out)
    subprocess.run([program, "--no-settings", "--mail", "--split", "--search", "--nav-links",
                    "--page-encoding=" + encoding, "-q", "-o", os.path.join(out, "index.htm"),
                    archive], check=True, stdout=subprocess.DEVNULL)
    folder = os.path.join(out, "index-search")
    if queries is None:
        queries = run(tool, "queries", folder, "50").splitlines()
    reference = run(tool, "reference", folder, stdin="\n".join(queries).encode()).splitlines()
    shown = search_in_frames(out, [query_hash(q) for q in queries])
    if shown is None:
        fail("%s: the harness gave no results" % encoding)
        continue
    for query, answer, page in zip(queries, reference, shown):
        count, *names = answer.split(" ")
        if count_of(page["status"]) != int(count):
            fail("%s %r: %s, the reference finds %s" % (encoding, query, page["status"], count))
        if page["names"] != names:
            fail("%s %r: lists %s, the reference %s" % (encoding, query, page["names"][:5], names[:5]))
        if not page["marked"]:
            fail("%s %r: a snippet without a marked hit" % (encoding, query))

    # Straight from the address, as a search box sends it: "?q=" of a form, in UTF-8.
    dom = chromium("file://" + os.path.join(out, "index-search.htm") + "?q=" +
                   urllib.parse.quote(queries[0]))
    if "件見つかりました" not in dom or "<mark>" not in dom:
        fail("%s: the search page opened with ?q= shows no results" % encoding)
    # A result opens its page with the query marked.
    first = reference[0].split(" ")[1]
    dom = chromium("file://" + os.path.join(out, first) + "#q=" + urllib.parse.quote(queries[0]))
    if "<mark>" not in dom:
        fail("%s: %s opened from a result has nothing marked" % (encoding, first))

# What a reader sees of each result, on a small archive made for it, in both encodings: the
# row's fields in their places, queries with the address's own characters, typed into a search
# box, snippets at a text's edges, the link to the next 50 results, and terms whose pairs alone
# would find pages that do not hold them.
def message(subject, sender, date, body):
    m = email.message.EmailMessage()
    m["From"] = sender
    m["Subject"] = subject
    m["Date"] = date
    m.set_content(body, cte="8bit")
    return b"From sender@example.jp Mon Feb 19 10:00:00 2024\n" + m.as_bytes() + b"\n"


rows_mbox = os.path.join(work, "rows.mbox")
with open(rows_mbox, "wb") as f:
    f.write(message("会議の案内", "山田 太郎 <taro@example.jp>", "Mon, 19 Feb 2024 10:00:00 +0900",
                    "京都と東京の会議です。\nよろしくお願いします語末尾\n"))
    f.write(message("都庁", "佐藤 花子 <hanako@example.jp>", "Tue, 20 Feb 2024 11:30:00 +0900",
                    "東京\n都庁へ行きます。\n"))
    f.write(message("記号", "鈴木 一郎 <ichiro@example.jp>", "Wed, 21 Feb 2024 12:00:00 +0900",
                    "AT&T と C# と 100% と a+b の話。\n"
                    "The quick brown fox jumps over the lazy dog near the riverbank today.\n"
                    "gfp);\n\n+intern\n"))
    for n in range(51):
        f.write(message("縦横 %d" % n, "田中 <tanaka@example.jp>", "Thu, 22 Feb 2024 09:00:00 +0900",
                        "縦横無尽の語 %d\n%s" % (n, "表裏一体の語\n" if n < 50 else "")))
for encoding in ("shift_jis", "utf-8"):
    out = os.path.join(work, "rows-" + encoding)
    os.makedirs(out)
    subprocess.run([program, "--no-settings", "--mail", "--split", "--search", "--nav-links",
                    "--page-encoding=" + encoding, "-q", "-o", os.path.join(out, "index.htm"),
                    rows_mbox], check=True, stdout=subprocess.DEVNULL)
    folder = os.path.join(out, "index-search")
    marked = ["会議", "東京都", "東京都庁", "縦横", "縦横無尽", "表裏", "表裏一体", "語末尾",
              "AT&T", "C#", "100%", "a+b", "会議の案", "riverbank", '"gfp); +intern"', ";+in"]
    reference = dict(zip(marked, run(tool, "reference", folder,
                                     stdin="\n".join(marked).encode()).splitlines()))
    first_page = reference["会議"].split(" ")[1]
    jobs = [query_hash(q) for q in marked]
    # A Japanese term too: a Shift_JIS page's box must send it in UTF-8.
    typed = ["AT&T", "C#", "100%", "a+b", "東京都庁"]
    jobs += [{"open": "index-search.htm", "type": q} for q in typed]
    jobs += [{"open": first_page, "type": q} for q in typed]
    shown = search_in_frames(out, jobs)
    if shown is None or len(shown) != len(jobs):
        fail("%s rows: the harness gave no results" % encoding)
        continue
    answers = dict(zip(marked, shown))
    expected_counts = {"会議": 1, "東京都": 1, "東京都庁": 1, "縦横": 51, "縦横無尽": 51, "表裏": 50,
                       "表裏一体": 50, "語末尾": 1, "AT&T": 1, "C#": 1, "100%": 1, "a+b": 1,
                       "会議の案": 1, "riverbank": 1,
                       # An empty line is a blank that no term crosses.
                       '"gfp); +intern"': 1, ";+in": 0}
    for query, page in answers.items():
        count, *names = reference[query].split(" ")
        if int(count) != expected_counts[query] or count_of(page["status"]) != int(count):
            fail("%s rows %r: %s, the reference finds %s" % (encoding, query, page["status"], count))
        if page["names"] != names:
            fail("%s rows %r: lists %s, the reference %s" % (encoding, query, page["names"][:3],
                                                            names[:3]))
    for query in ("縦横", "縦横無尽", "表裏", "表裏一体"):
        offers = "次の 50 件" in answers[query]["more"]
        if offers != (expected_counts[query] > 50):
            fail("%s rows %r: %d results, the next 50 offered: %s" %
                 (encoding, query, expected_counts[query], offers))
    # The row's four fields: the page's name in the link, the subject as its text, the sender and
    # then the date beside it.
    row = answers["会議"]
    if row["subjects"] != ["会議の案内"] or not re.fullmatch(
            r"山田 太郎[^/]* / [^/]*2024\D+0?2\D+19\D[^/]*", (row["meta"] or [""])[0]):
        fail("%s rows: the row shows %s, %s" % (encoding, row["subjects"], row["meta"]))
    # A mark covers the hit exactly, also at a text's end, with nothing cut after it.
    end = answers["語末尾"]
    if end["marks"] != [["語末尾"]] or not end["snippets"][0].endswith("語末尾"):
        fail("%s rows: the hit at a text's end shows %s in %r" % (encoding, end["marks"],
                                                               end["snippets"]))
    # A snippet shows the hit in the body rather than the subject the row shows above it, from
    # the start of its line; a hit only in the header block, from its label; a hit far into a
    # line, from the start of a word.
    if not answers["会議"]["snippets"][0].startswith("…京都と東京の会議です。"):
        fail("%s rows: the snippet of 会議 is %r" % (encoding, answers["会議"]["snippets"][0]))
    if not answers["会議の案"]["snippets"][0].startswith("…Subject: 会議の案内"):
        fail("%s rows: the snippet of 会議の案 is %r" % (encoding, answers["会議の案"]["snippets"][0]))
    fox = "The quick brown fox jumps over the lazy dog near the riverbank today."
    cut = answers["riverbank"]["snippets"][0].lstrip("…")
    at = fox.find(cut[:20])
    if at < 0 or (at > 0 and fox[at - 1] != " ") or at > fox.find("riverbank"):
        fail("%s rows: the snippet of riverbank starts %r" % (encoding, cut[:30]))
    if answers["AT&T"]["marks"] != [["AT&T"]]:
        fail("%s rows: AT&T is marked as %s" % (encoding, answers["AT&T"]["marks"]))
    # The texts start with the header block: a hit at the text's first character shows it first.
    with open(os.path.join(folder, index_file(folder, "t0")), encoding="utf-8") as f:
        first_word = re.match(r'QS\.texts\(0,"(\w+)', f.read()).group(1)
    start = search_in_frames(out, [query_hash(first_word)])
    if not start or not start[0]["snippets"] or not start[0]["snippets"][0].startswith(first_word):
        fail("%s rows: a hit at the text's start shows %r" % (encoding, start and start[0]["snippets"][:1]))
    # Typed into the search page's box and into a listed page's box, as the reader sends them.
    for k, query in enumerate(typed):
        count, *names = reference[query].split(" ")
        for where, page in (("the search page", shown[len(marked) + k]),
                            (first_page, shown[len(marked) + len(typed) + k])):
            if page["names"] != names or count_of(page["status"]) != int(count):
                fail("%s rows: %r typed on %s lists %s (%s)" % (encoding, query, where,
                                                               page["names"], page["status"]))

# The budget: a term whose pairs nearly every page of a larger archive holds.
budget = os.path.join(work, "budget")
os.makedirs(budget)
big = os.path.join(work, "big.mbox")
run(tool, "archive", big, "15000000")
subprocess.run([program, "--no-settings", "--mail", "--split", "--search", "--page-encoding=utf-8",
                "-q", "-o", os.path.join(budget, "index.htm"), big], check=True,
               stdout=subprocess.DEVNULL)
folder = os.path.join(budget, "index-search")
query = "お願いします"
count, *names = run(tool, "reference", folder, stdin=query.encode()).split()
with open(os.path.join(folder, "meta.js"), encoding="utf-8") as f:
    meta = f.read()
text_starts = [int(n) for n in re.search(r"textStarts:\[([\d,]*)\]", meta).group(1).split(",")]
rows_per_file = int(re.search(r"rowsPerFile:(\d+)", meta).group(1))
# A long paragraph pasted, whose pairs would take the budget before a text is confirmed.
line = run(tool, "long-line", folder).strip()
line_count, *line_names = run(tool, "reference", folder, stdin=line.encode()).split()
shown = search_in_frames(budget, [query_hash(query), query_hash(query, "all=1"), query_hash(line)])
if shown is None:
    fail("budget: the harness gave no results")
else:
    within, whole, pasted = shown
    if pasted["names"] != line_names or count_of(pasted["status"]) != int(line_count):
        fail("budget: the line %r lists %s (%s), the reference %s" %
             (line, pasted["names"][:3], pasted["status"], line_names[:3]))
    if "まだ確かめていない候補が" not in within["status"] or "すべて確かめる" not in within["status"]:
        fail("budget: %r should stop confirming and say so: %s" % (query, within["status"]))
    if within["names"] != names[:len(within["names"])] or len(within["names"]) != 50:
        fail("budget: %r lists %s, the reference %s" % (query, within["names"][:5], names[:5]))
    # The files it loaded, but the texts and rows of the results it shows.
    own = set()
    for page in within["pages"]:
        own.add("t%d" % (sum(1 for start in text_starts if start <= page) - 1))
        own.add("r%d" % (page // rows_per_file))
    spent = sum(os.path.getsize(os.path.join(folder, index_file(folder, name)))
                for name in within["loaded"] if name not in own)
    if spent > 2 * 1024 * 1024:
        fail("budget: %r loaded %d bytes besides its shown results" % (query, spent))
    if count_of(whole["status"]) != int(count) or whole["names"] != names:
        fail("budget: %r confirmed in full says %s, the reference finds %s" %
             (query, whole["status"], count))

# Folding: the script folds every character as the program does.
fold_dir = os.path.join(work, "utf-8")
run(tool, "fold-table", os.path.join(fold_dir, "fold-table.js"))
with open(os.path.join(fold_dir, "fold-check.htm"), "w", encoding="utf-8") as f:
    f.write("""<!DOCTYPE html><meta charset="UTF-8"><body><pre id="out"></pre>
<script src="index-search/fold.js"></script><script src="fold-table.js"></script><script>
"use strict";
var expected = new Map();
var wrong = [];
for (var entry of QS_FOLDS) {
    if (typeof entry[0] === "string") {
        if (QS.fold(entry[0]) !== entry[1]) wrong.push(entry[0]);
    } else {
        expected.set(entry[0], entry[1]);
    }
}
for (var c = 0; c <= 0x10ffff; c++) {
    if (c >= 0xd800 && c <= 0xdfff) continue;
    var ch = String.fromCodePoint(c);
    var want = expected.has(c) ? expected.get(c) : ch;
    if (QS.fold(ch) !== want) wrong.push(c.toString(16));
}
document.getElementById("out").textContent = "mismatches " + wrong.length + ": " + wrong.slice(0, 100).join(" ");
</script>""")
dom = chromium("file://" + os.path.join(fold_dir, "fold-check.htm"))
if "mismatches 0:" not in dom:
    fail("folding differs from the program's: " + (re.search(r"mismatches[^<]*", dom) or [dom[-300:]])[0])

# Hostile texts stay text: nothing they hold runs or ends a string.
hostile = os.path.join(work, "hostile")
os.makedirs(hostile)
with open(os.path.join(hostile, "in.txt"), "w", encoding="utf-8") as f:
    f.write("Message: 1\nSubject: </script><script>document.title='pwned'</script>\n"
            "a \"quote\" and \\ and \u2028 line separator\nMessage: 2\nSubject: <img src=x onerror=\"document.title='pwned'\">\n")
subprocess.run([program, "--no-settings", "--split", "--search", "--page-encoding=utf-8",
                "--input-encoding=utf-8", "-q", "-o", os.path.join(hostile, "index.htm"),
                os.path.join(hostile, "in.txt")], check=True, stdout=subprocess.DEVNULL)
for query in ("</script>", "\"quote\"", "onerror"):
    dom = chromium("file://" + os.path.join(hostile, "index-search.htm") + "#q=" + urllib.parse.quote(query))
    if "pwned" in re.sub(r"<li.*?</li>", "", dom, flags=re.S) or "<title>pwned" in dom:
        fail("hostile %r: the page ran what a text held" % query)
    if "1 件見つかりました" not in dom:
        fail("hostile %r: %s" % (query, re.search(r'qs-status[^>]*>([^<]*)', dom)))

subprocess.run(["rm", "-rf", work])
sys.exit(1 if failures else 0)
