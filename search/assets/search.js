// The search page: reads the query from the address ("#q=", or "?q=" as the pages' search
// boxes send it), finds the pages that hold every term, and lists them in index order, 50 at a
// time, each with its subject linked, its sender, its date and a snippet with the hits marked.
"use strict";

(function () {
    var PER_PAGE = 50;
    var SNIPPET_BEFORE = 30;
    var SNIPPET_LENGTH = 100;
    // What a search loads, the texts and rows of the results it shows aside: a term whose pairs
    // nearly every page holds would otherwise load every text of the archive to be confirmed
    // and counted. Beyond it the page says how many candidates are left, and the reader may ask
    // for them all.
    var BUDGET_BYTES = 2 * 1024 * 1024;
    // What a texts file takes at most, unless a single page's text is longer: the program
    // closes one once its pages hold 48 KiB.
    var TEXTS_FILE_BYTES = 64 * 1024;

    var form = document.getElementById("qs-form");
    var box = document.getElementById("qs-query");
    var status = document.getElementById("qs-status");
    var list = document.getElementById("qs-results");
    var more = document.getElementById("qs-more");
    var searchNumber = 0; // a newer search makes an older one stop drawing

    function setStatus(text, state) {
        status.textContent = text;
        document.body.setAttribute("data-state", state);
    }

    // The query and the first result shown, from the address.
    function fromAddress() {
        var params = new URLSearchParams(location.hash.slice(1));
        if (!params.has("q"))
            params = new URLSearchParams(location.search.slice(1));
        var start = parseInt(params.get("s") || "0", 10);
        return {
            query: params.get("q") || "",
            start: isFinite(start) && start > 0 ? start : 0,
            all: params.get("all") === "1",
        };
    }

    function addressOf(query, start) {
        var hash = "q=" + encodeURIComponent(query);
        if (start > 0)
            hash += "&s=" + start;
        return hash;
    }

    // The pairs (or the single character) whose lists hold every page that holds `term`.
    function gramsOf(term) {
        var cps = Array.from(term, function (ch) { return ch.codePointAt(0); });
        if (cps.length === 1)
            return [[cps[0], 0]];
        var seen = new Set();
        var grams = [];
        for (var k = 0; k + 1 < cps.length; k++) {
            var key = cps[k] * 0x200000 + cps[k + 1];
            if (!seen.has(key)) {
                seen.add(key);
                grams.push([cps[k], cps[k + 1]]);
            }
        }
        return grams;
    }

    function intersect(a, b) {
        var out = [];
        var i = 0;
        var j = 0;
        while (i < a.length && j < b.length) {
            if (a[i] < b[j])
                i++;
            else if (a[i] > b[j])
                j++;
            else {
                out.push(a[i]);
                i++;
                j++;
            }
        }
        return out;
    }

    // The bytes of the files loaded since the `first`th.
    function bytesSince(first) {
        var bytes = 0;
        for (var name of QS.index.loaded.slice(first))
            bytes += QS.index.bytes.get(name) || 0;
        return bytes;
    }

    // The candidate pages of `terms`, ascending, and whether each must still be confirmed in
    // its text: a pair's list is exact for a term of one or two characters, but a longer term
    // needs its pairs side by side, which only the text tells. So a longer term's pairs after
    // its first are loaded only while their lists take less than half the budget, unless `all`:
    // a long pasted line, or a term whose pairs nearly every page holds, would otherwise spend
    // the budget on lists before a text is confirmed. Fewer lists give more candidates, which
    // confirming sorts out.
    function candidates(terms, all) {
        var first = QS.index.loaded.length;
        var needed = [];
        var more = [];
        for (var term of terms) {
            var grams = gramsOf(term);
            needed.push(grams[0]);
            more = more.concat(grams.slice(1));
        }
        function loadMore(lists, k) {
            if (k >= more.length || lists.some(function (l) { return l === null; }) ||
                (!all && bytesSince(first) >= BUDGET_BYTES / 2))
                return lists;
            return QS.gramLists(more.slice(k, k + 2)).then(function (next) {
                return loadMore(lists.concat(next), k + 2);
            });
        }
        return QS.gramLists(needed).then(function (lists) {
            return loadMore(lists, 0);
        }).then(function (lists) {
            if (lists.some(function (l) { return l === null; }))
                return { pages: [], confirm: false };
            lists.sort(function (a, b) { return a.count - b.count; });
            var pages = Array.from(QS.decodeList(lists[0]));
            for (var k = 1; k < lists.length && pages.length > 0; k++)
                pages = intersect(pages, QS.decodeList(lists[k]));
            var confirm = terms.some(function (t) { return Array.from(t).length > 2; });
            return { pages: pages, confirm: confirm };
        });
    }

    // Whether the folded `text` holds every term. Lines join without a break, so that a word
    // wrapped in the middle still matches, but empty lines between two that show something
    // are a blank, as the program indexes them.
    function holdsAll(text, terms) {
        var folded = QS.fold(text.replace(/([^\n])\n\n+(?=[^\n])/g, "$1 ").replace(/\n/g, ""));
        return terms.every(function (t) { return folded.indexOf(t) >= 0; });
    }

    // Confirms `pages` in order, a texts file at a time; calls back with the running list and
    // how many candidates are left, until none are or `mayLoad(name, found)` says not to load
    // the next file.
    function confirmAll(pages, terms, number, onProgress, mayLoad) {
        var found = [];
        var k = 0;
        function step() {
            if (number !== searchNumber)
                return Promise.resolve(null);
            if (k >= pages.length)
                return Promise.resolve(found);
            var file = QS.textsFileOf(pages[k]);
            if (!mayLoad("t" + file, found))
                return Promise.resolve(found);
            return QS.load("t" + file).then(function (texts) {
                var first = QS.index.meta.textStarts[file];
                while (k < pages.length && QS.textsFileOf(pages[k]) === file) {
                    if (holdsAll(texts[pages[k] - first], terms))
                        found.push(pages[k]);
                    k++;
                }
                onProgress(found, pages.length - k);
                return step();
            });
        }
        return step();
    }

    // Appends `text` to `parent`, every stretch of `hits` (folded positions) in <mark>.
    function appendMarked(parent, text, from, to, hits, mapped) {
        var at = from;
        for (var hit of hits) {
            var start = Math.max(mapped.from[hit[0]], from);
            var end = Math.min(mapped.to[hit[1] - 1], to);
            if (end <= start || start < at)
                continue;
            parent.appendChild(document.createTextNode(text.slice(at, start)));
            var mark = document.createElement("mark");
            mark.textContent = text.slice(start, end);
            parent.appendChild(mark);
            at = end;
        }
        parent.appendChild(document.createTextNode(text.slice(at, to)));
    }

    // Where the body of `text` starts: after the lines at its top that are labelled fields
    // ("Subject: ...") of a message, whose subject, sender and date the row shows already.
    function bodyStart(text) {
        var at = 0;
        while (at < text.length) {
            var end = text.indexOf("\n", at);
            if (end < 0)
                end = text.length;
            if (!/^[^\s:\uff1a]{1,30}[:\uff1a]( |$)/.test(text.slice(at, end)))
                return at;
            at = end + 1;
        }
        return at;
    }

    // Where a snippet of `text` whose hit stands at `hit` starts: at the start of the hit's
    // line (a label, as "Subject:", starts one) when that is near enough, else after the first
    // blank that is, so that no word is cut, else at a character near the hit.
    function snippetStart(text, hit) {
        var from = Math.max(0, hit - SNIPPET_BEFORE);
        var line = text.lastIndexOf("\n", hit - 1) + 1;
        if (line >= from)
            return line;
        var blank = text.slice(from, hit).search(/[ \t\u3000]/);
        if (blank >= 0)
            return from + blank + 1;
        var unit = text.charCodeAt(from);
        return unit >= 0xdc00 && unit <= 0xdfff ? from + 1 : from;
    }

    // About 100 characters around a hit, the hits marked; line breaks show as blanks. The first
    // hit in the body is shown where there is one, the first hit otherwise.
    function snippet(text, terms) {
        var shown = text.replace(/\n/g, " ");
        var mapped = QS.fold(text, true);
        var hits = QS.findHits(mapped.text, terms);
        var p = document.createElement("p");
        p.className = "qs-snippet";
        if (hits.length === 0) {
            p.textContent = shown.slice(0, SNIPPET_LENGTH);
            return p;
        }
        var body = bodyStart(text);
        var first = mapped.from[hits[0][0]];
        for (var hit of hits) {
            if (mapped.from[hit[0]] >= body) {
                first = mapped.from[hit[0]];
                break;
            }
        }
        var from = snippetStart(text, first);
        var to = Math.min(shown.length, from + SNIPPET_LENGTH);
        if (from > 0)
            p.appendChild(document.createTextNode("…"));
        appendMarked(p, shown, from, to, hits, mapped);
        if (to < shown.length)
            p.appendChild(document.createTextNode("…"));
        return p;
    }

    function resultItem(page, row, text, query, terms) {
        var li = document.createElement("li");
        li.setAttribute("data-page", String(page));
        var link = document.createElement("a");
        link.href = encodeURIComponent(row[0]) + "#" + addressOf(query, 0);
        link.textContent = row[1] || row[0];
        li.appendChild(link);
        var meta = document.createElement("span");
        meta.className = "qs-meta";
        meta.textContent = [row[2], row[3]].filter(function (s) { return s; }).join(" / ");
        li.appendChild(document.createTextNode(" "));
        li.appendChild(meta);
        li.appendChild(snippet(text, terms));
        return li;
    }

    // The bytes of the files loaded since the `first`th, but those of the results shown from
    // `start` of `found`.
    function bytesSpent(first, found, start) {
        var shown = new Set();
        for (var page of found.slice(start, start + PER_PAGE)) {
            shown.add("t" + QS.textsFileOf(page));
            shown.add("r" + Math.floor(page / QS.index.meta.rowsPerFile));
        }
        var bytes = 0;
        for (var name of QS.index.loaded.slice(first)) {
            if (!shown.has(name))
                bytes += QS.index.bytes.get(name) || 0;
        }
        return bytes;
    }

    function countText(count, left, stopped) {
        if (count === 0 && stopped)
            return "まだ見つかっていません。確かめていない候補が " + left + " 件あります。";
        if (left === 0)
            return count + " 件見つかりました。";
        if (!stopped)
            return count + " 件以上見つかりました（確かめています）。";
        return count + " 件以上見つかりました。ほかに、まだ確かめていない候補が " + left + " 件あります。";
    }

    // The status from what `counted()` tells.
    function showCount(count, query, start) {
        if (count.count === 0 && count.left === 0) {
            setStatus("見つかりませんでした。", "done");
            return;
        }
        setStatus(countText(count.count, count.left, count.stopped),
                  count.left === 0 || count.stopped ? "done" : "drawn");
        if (count.stopped && count.left > 0) {
            var all = document.createElement("a");
            all.href = "#" + addressOf(query, start) + "&all=1";
            all.textContent = "すべて確かめる";
            status.appendChild(document.createTextNode(" "));
            status.appendChild(all);
        }
    }

    // Draws the results from `start` of `found`; `counted()` tells how many pages hold the
    // terms so far, and whether that is all of them.
    function draw(found, counted, query, terms, start, number) {
        var shown = found.slice(start, start + PER_PAGE);
        return Promise.all(shown.map(function (page) {
            return Promise.all([QS.pageRow(page), QS.pageText(page)]);
        })).then(function (pairs) {
            if (number !== searchNumber)
                return;
            list.textContent = "";
            list.start = start + 1;
            pairs.forEach(function (pair, k) {
                list.appendChild(resultItem(shown[k], pair[0], pair[1], query, terms));
            });
            more.textContent = "";
            if (start > 0) {
                var back = document.createElement("a");
                back.href = "#" + addressOf(query, Math.max(0, start - PER_PAGE));
                back.textContent = "前の " + PER_PAGE + " 件";
                more.appendChild(back);
            }
            if (found.length > start + PER_PAGE) {
                if (start > 0)
                    more.appendChild(document.createTextNode(" | "));
                var next = document.createElement("a");
                next.href = "#" + addressOf(query, start + PER_PAGE);
                next.textContent = "次の " + PER_PAGE + " 件";
                more.appendChild(next);
            }
            showCount(counted(), query, start);
            performance.mark("qs-drawn-" + number);
        });
    }

    function search(query, start, all) {
        var number = ++searchNumber;
        performance.mark("qs-start-" + number);
        var terms = QS.parseQuery(query);
        list.textContent = "";
        more.textContent = "";
        if (terms.length === 0) {
            setStatus(query ? "語を入れてください。" : "", "done");
            return Promise.resolve();
        }
        setStatus("探しています…", "busy");
        var first = QS.index.loaded.length;
        return candidates(terms, all).then(function (c) {
            if (number !== searchNumber)
                return;
            if (!c.confirm) {
                return draw(c.pages, function () { return { count: c.pages.length, left: 0 }; },
                            query, terms, start, number);
            }
            // Results are drawn as soon as the page asked for is full; confirming goes on
            // for the number, as far as the budget allows.
            var latest = { count: 0, left: c.pages.length, stopped: false };
            var drawing = null;
            var mayLoad = function (name, found) {
                if (all || QS.index.files.has(name) ||
                    bytesSpent(first, found, start) + TEXTS_FILE_BYTES <= BUDGET_BYTES)
                    return true;
                latest.stopped = true;
                return false;
            };
            var showLatest = function () {
                if (number === searchNumber && document.body.getAttribute("data-state") !== "busy")
                    showCount(latest, query, start);
            };
            return confirmAll(c.pages, terms, number, function (found, left) {
                latest = { count: found.length, left: left, stopped: false };
                if (!drawing && (found.length >= start + PER_PAGE + 1 || left === 0)) {
                    drawing = draw(found.slice(), function () { return latest; }, query, terms,
                                   start, number);
                } else if (drawing) {
                    showLatest();
                }
            }, mayLoad).then(function (found) {
                if (found === null)
                    return null;
                if (!drawing) {
                    drawing = draw(found.slice(), function () { return latest; }, query, terms,
                                   start, number);
                } else if (latest.stopped) {
                    showLatest();
                }
                return drawing;
            });
        }).catch(function (error) {
            if (number === searchNumber)
                setStatus("検索できませんでした: " + error.message, "error");
        });
    }

    function fromHash() {
        var a = fromAddress();
        box.value = a.query;
        search(a.query, a.start, a.all);
    }

    form.addEventListener("submit", function (event) {
        event.preventDefault();
        var hash = "#" + addressOf(box.value, 0);
        if (location.hash === hash)
            search(box.value, 0, false);
        else
            location.hash = hash;
    });
    window.addEventListener("hashchange", fromHash);
    if (!QS.index.meta)
        setStatus("索引が読み込めませんでした。", "error");
    else
        fromHash();
    if (!box.value)
        box.focus();
})();
