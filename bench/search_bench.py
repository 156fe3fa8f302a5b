#!/usr/bin/env python3
"""Measures the archive search on a generated mail archive split one page per message.

Converts the archive without and with --search (UTF-8 pages, then Shift_JIS pages with
--search), reporting run time, peak resident memory and the size of the search files against
the pages they index; then times 20 queries of 1 to 8 characters in headless Chromium from
file:// (bench/search_timing.mjs): Enter to results drawn on the open search page, the page
opened with "#q=" to results drawn, the bytes of index files each query loaded before its
results were drawn (texts files, which the shown snippets need, counted apart), and what it
had loaded in all once it finished counting, the texts and rows of its shown results aside
(the budget the search page keeps to).

  search_bench.py BUILD-FOLDER WORK-FOLDER [--messages N]

Run it by hand on a quiet machine; it needs chromium and node (18 or later).
"""
import argparse
import bisect
import glob
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import time

QUERIES = ["東", "会議", "読書会", "課題図書", "お願いします", "ありがとう", "東京の参加者",
           "次回の予定を", "meeting", "PDF", "mail", "list", "ｶﾀｶﾅ", "カタカナ", "①番目",
           "user406", "2024", "OK 感想", "資料を送ります", "週末に"]

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("work")
parser.add_argument("--messages", type=int, default=100000)
args = parser.parse_args()
here = os.path.dirname(os.path.abspath(__file__))
convert = os.path.join(args.build, "cli", "quorvane-convert")
os.makedirs(args.work, exist_ok=True)

archive = os.path.join(args.work, "archive-%d.mbox" % args.messages)
if not os.path.exists(archive):
    # About 4,900 bytes a message, as the generator writes them.
    subprocess.run([os.path.join(args.build, "bench", "quorvane-mail-generator"), archive,
                    str(args.messages * 4901)], check=True)


def run(name, *options):
    out = os.path.join(args.work, name)
    subprocess.run(["rm", "-rf", out], check=True)
    os.makedirs(out)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run([convert, "--no-settings", "--mail", "--split", "-q", *options,
                    "-o", os.path.join(out, "index.htm"), archive], check=True,
                   stdout=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    pages = sum(os.path.getsize(f) for f in glob.glob(os.path.join(out, "*.htm")))
    search = sum(os.path.getsize(f) for f in glob.glob(os.path.join(out, "index-search", "*")))
    search += sum(os.path.getsize(f) for f in glob.glob(os.path.join(out, "*-search.htm")))
    # ru_maxrss of the children is the largest of any child so far: runs go largest last.
    return {"seconds": seconds, "cpu": (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime),
            "peak_rss_mib": after.ru_maxrss / 1024, "pages_bytes": pages, "search_bytes": search,
            "folder": out}


plain = run("plain", "--page-encoding=utf-8")
utf8 = run("utf8", "--page-encoding=utf-8", "--search")
sjis = run("sjis", "--page-encoding=shift_jis", "--search")
print("messages: %d" % args.messages)
print("run without search: %.1f s (cpu %.1f s)" % (plain["seconds"], plain["cpu"]))
print("run with search:    %.1f s (cpu %.1f s), %.2fx the time; peak RSS %.0f MiB" %
      (utf8["seconds"], utf8["cpu"], utf8["seconds"] / plain["seconds"], utf8["peak_rss_mib"]))
for name, r in (("UTF-8", utf8), ("Shift_JIS", sjis)):
    print("search files, %s pages: %d bytes for %d bytes of pages = %.1f%%" %
          (name, r["search_bytes"], r["pages_bytes"], 100.0 * r["search_bytes"] / r["pages_bytes"]))

timing = json.loads(subprocess.run(
    ["node", "--experimental-websocket", os.path.join(here, "search_timing.mjs"),
     os.path.join(utf8["folder"], "index-search.htm"), *QUERIES],
    check=True, stdout=subprocess.PIPE).stdout)
folder = os.path.join(utf8["folder"], "index-search")


with open(os.path.join(folder, "meta.js"), encoding="utf-8") as f:
    meta = f.read()
# The data files carry the number of the index.
version = re.search(r"version:(\d+)", meta).group(1)


def loaded_bytes(names, kinds):
    return sum(os.path.getsize(os.path.join(folder, "%s-%s.js" % (n, version)))
               for n in names if n[0] in kinds)


text_starts = [int(n) for n in re.search(r"textStarts:\[([\d,]*)\]", meta).group(1).split(",")]
rows_per_file = int(re.search(r"rowsPerFile:(\d+)", meta).group(1))


def budget_bytes(opened):
    """What the budget bounds: every file the search loaded, counting included, but the texts
    and rows of the results it shows."""
    own = set()
    for page in opened["shown"]:
        own.add("t%d" % (bisect.bisect_right(text_starts, page) - 1))
        own.add("r%d" % (page // rows_per_file))
    return loaded_bytes([n for n in opened["loadedWhenDone"] if n not in own], "brt")


print("\n%-14s %9s %9s %11s %11s %11s  %s" % ("query", "enter ms", "open ms", "index KiB",
                                              "texts KiB", "budget KiB", "status when done"))
for enter, opened in zip(timing["enter"], timing["open"]):
    print("%-14s %9.0f %9.0f %11.0f %11.0f %11.0f  %s" % (
        enter["query"], enter["ms"], opened["ms"], loaded_bytes(opened["loaded"], "br") / 1024,
        loaded_bytes(opened["loaded"], "t") / 1024, budget_bytes(opened) / 1024,
        opened["statusWhenDone"]))
print("median Enter to results: %.0f ms; median #q= open to results: %.0f ms; largest #q= open: %.0f ms" % (
    statistics.median(e["ms"] for e in timing["enter"]),
    statistics.median(o["ms"] for o in timing["open"]), max(o["ms"] for o in timing["open"])))
print("most index files (buckets, rows) a query loaded: %.2f MiB" %
      (max(loaded_bytes(o["loaded"], "br") for o in timing["open"]) / 1048576))
print("most a query loaded in all, counting included, its shown results' texts and rows aside: "
      "%.2f MiB" % (max(budget_bytes(o) for o in timing["open"]) / 1048576))
