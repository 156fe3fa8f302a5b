// Folding of texts and queries, the same as the program folds the pages' texts when it builds
// the index: Unicode NFKC, then case folding, then NFKC again, a cluster (a character and the
// combining marks after it) at a time. Control characters are dropped, a tab is a blank, and
// line breaks are not characters. Loaded by the search page and by the pages it leads to.
"use strict";

var QS = window.QS || {};
window.QS = QS;

(function () {
    // Where full case folding differs from what toLowerCase gives a single character: letters
    // whose folded form is not their lower case (ß folds to "ss", final sigma to sigma), and
    // letters newer than the program's Unicode tables, which it leaves as they are. The test of
    // folding compares every character with the program's folding.
    var FOLD_EXCEPTIONS = {
        0xb5: "\u03bc", 0xdf: "\u0073\u0073", 0x149: "\u02bc\u006e", 0x17f: "\u0073",
        0x1f0: "\u006a\u030c", 0x345: "\u03b9", 0x390: "\u03b9\u0308\u0301",
        0x3b0: "\u03c5\u0308\u0301", 0x3c2: "\u03c3", 0x3d0: "\u03b2", 0x3d1: "\u03b8",
        0x3d5: "\u03c6", 0x3d6: "\u03c0", 0x3f0: "\u03ba", 0x3f1: "\u03c1", 0x3f5: "\u03b5",
        0x587: "\u0565\u0582", 0x13f8: "\u13f0", 0x13f9: "\u13f1", 0x13fa: "\u13f2",
        0x13fb: "\u13f3", 0x13fc: "\u13f4", 0x13fd: "\u13f5", 0x1c80: "\u0432",
        0x1c81: "\u0434", 0x1c82: "\u043e", 0x1c83: "\u0441", 0x1c84: "\u0442",
        0x1c85: "\u0442", 0x1c86: "\u044a", 0x1c87: "\u0463", 0x1c88: "\ua64b",
        0x1c89: "\u1c89", 0x1e96: "\u0068\u0331", 0x1e97: "\u0074\u0308",
        0x1e98: "\u0077\u030a", 0x1e99: "\u0079\u030a", 0x1e9a: "\u0061\u02be",
        0x1e9b: "\u1e61", 0x1e9e: "\u0073\u0073", 0x1f50: "\u03c5\u0313",
        0x1f52: "\u03c5\u0313\u0300", 0x1f54: "\u03c5\u0313\u0301",
        0x1f56: "\u03c5\u0313\u0342", 0x1f80: "\u1f00\u03b9", 0x1f81: "\u1f01\u03b9",
        0x1f82: "\u1f02\u03b9", 0x1f83: "\u1f03\u03b9", 0x1f84: "\u1f04\u03b9",
        0x1f85: "\u1f05\u03b9", 0x1f86: "\u1f06\u03b9", 0x1f87: "\u1f07\u03b9",
        0x1f88: "\u1f00\u03b9", 0x1f89: "\u1f01\u03b9", 0x1f8a: "\u1f02\u03b9",
        0x1f8b: "\u1f03\u03b9", 0x1f8c: "\u1f04\u03b9", 0x1f8d: "\u1f05\u03b9",
        0x1f8e: "\u1f06\u03b9", 0x1f8f: "\u1f07\u03b9", 0x1f90: "\u1f20\u03b9",
        0x1f91: "\u1f21\u03b9", 0x1f92: "\u1f22\u03b9", 0x1f93: "\u1f23\u03b9",
        0x1f94: "\u1f24\u03b9", 0x1f95: "\u1f25\u03b9", 0x1f96: "\u1f26\u03b9",
        0x1f97: "\u1f27\u03b9", 0x1f98: "\u1f20\u03b9", 0x1f99: "\u1f21\u03b9",
        0x1f9a: "\u1f22\u03b9", 0x1f9b: "\u1f23\u03b9", 0x1f9c: "\u1f24\u03b9",
        0x1f9d: "\u1f25\u03b9", 0x1f9e: "\u1f26\u03b9", 0x1f9f: "\u1f27\u03b9",
        0x1fa0: "\u1f60\u03b9", 0x1fa1: "\u1f61\u03b9", 0x1fa2: "\u1f62\u03b9",
        0x1fa3: "\u1f63\u03b9", 0x1fa4: "\u1f64\u03b9", 0x1fa5: "\u1f65\u03b9",
        0x1fa6: "\u1f66\u03b9", 0x1fa7: "\u1f67\u03b9", 0x1fa8: "\u1f60\u03b9",
        0x1fa9: "\u1f61\u03b9", 0x1faa: "\u1f62\u03b9", 0x1fab: "\u1f63\u03b9",
        0x1fac: "\u1f64\u03b9", 0x1fad: "\u1f65\u03b9", 0x1fae: "\u1f66\u03b9",
        0x1faf: "\u1f67\u03b9", 0x1fb2: "\u1f70\u03b9", 0x1fb3: "\u03b1\u03b9",
        0x1fb4: "\u03ac\u03b9", 0x1fb6: "\u03b1\u0342", 0x1fb7: "\u03b1\u0342\u03b9",
        0x1fbc: "\u03b1\u03b9", 0x1fbe: "\u03b9", 0x1fc2: "\u1f74\u03b9",
        0x1fc3: "\u03b7\u03b9", 0x1fc4: "\u03ae\u03b9", 0x1fc6: "\u03b7\u0342",
        0x1fc7: "\u03b7\u0342\u03b9", 0x1fcc: "\u03b7\u03b9", 0x1fd2: "\u03b9\u0308\u0300",
        0x1fd3: "\u03b9\u0308\u0301", 0x1fd6: "\u03b9\u0342", 0x1fd7: "\u03b9\u0308\u0342",
        0x1fe2: "\u03c5\u0308\u0300", 0x1fe3: "\u03c5\u0308\u0301", 0x1fe4: "\u03c1\u0313",
        0x1fe6: "\u03c5\u0342", 0x1fe7: "\u03c5\u0308\u0342", 0x1ff2: "\u1f7c\u03b9",
        0x1ff3: "\u03c9\u03b9", 0x1ff4: "\u03ce\u03b9", 0x1ff6: "\u03c9\u0342",
        0x1ff7: "\u03c9\u0342\u03b9", 0x1ffc: "\u03c9\u03b9", 0xa7cb: "\ua7cb",
        0xa7cc: "\ua7cc", 0xa7ce: "\ua7ce", 0xa7d2: "\ua7d2", 0xa7d4: "\ua7d4",
        0xa7da: "\ua7da", 0xa7dc: "\ua7dc", 0xab70: "\u13a0", 0xab71: "\u13a1",
        0xab72: "\u13a2", 0xab73: "\u13a3", 0xab74: "\u13a4", 0xab75: "\u13a5",
        0xab76: "\u13a6", 0xab77: "\u13a7", 0xab78: "\u13a8", 0xab79: "\u13a9",
        0xab7a: "\u13aa", 0xab7b: "\u13ab", 0xab7c: "\u13ac", 0xab7d: "\u13ad",
        0xab7e: "\u13ae", 0xab7f: "\u13af", 0xab80: "\u13b0", 0xab81: "\u13b1",
        0xab82: "\u13b2", 0xab83: "\u13b3", 0xab84: "\u13b4", 0xab85: "\u13b5",
        0xab86: "\u13b6", 0xab87: "\u13b7", 0xab88: "\u13b8", 0xab89: "\u13b9",
        0xab8a: "\u13ba", 0xab8b: "\u13bb", 0xab8c: "\u13bc", 0xab8d: "\u13bd",
        0xab8e: "\u13be", 0xab8f: "\u13bf", 0xab90: "\u13c0", 0xab91: "\u13c1",
        0xab92: "\u13c2", 0xab93: "\u13c3", 0xab94: "\u13c4", 0xab95: "\u13c5",
        0xab96: "\u13c6", 0xab97: "\u13c7", 0xab98: "\u13c8", 0xab99: "\u13c9",
        0xab9a: "\u13ca", 0xab9b: "\u13cb", 0xab9c: "\u13cc", 0xab9d: "\u13cd",
        0xab9e: "\u13ce", 0xab9f: "\u13cf", 0xaba0: "\u13d0", 0xaba1: "\u13d1",
        0xaba2: "\u13d2", 0xaba3: "\u13d3", 0xaba4: "\u13d4", 0xaba5: "\u13d5",
        0xaba6: "\u13d6", 0xaba7: "\u13d7", 0xaba8: "\u13d8", 0xaba9: "\u13d9",
        0xabaa: "\u13da", 0xabab: "\u13db", 0xabac: "\u13dc", 0xabad: "\u13dd",
        0xabae: "\u13de", 0xabaf: "\u13df", 0xabb0: "\u13e0", 0xabb1: "\u13e1",
        0xabb2: "\u13e2", 0xabb3: "\u13e3", 0xabb4: "\u13e4", 0xabb5: "\u13e5",
        0xabb6: "\u13e6", 0xabb7: "\u13e7", 0xabb8: "\u13e8", 0xabb9: "\u13e9",
        0xabba: "\u13ea", 0xabbb: "\u13eb", 0xabbc: "\u13ec", 0xabbd: "\u13ed",
        0xabbe: "\u13ee", 0xabbf: "\u13ef", 0xfb00: "\u0066\u0066", 0xfb01: "\u0066\u0069",
        0xfb02: "\u0066\u006c", 0xfb03: "\u0066\u0066\u0069", 0xfb04: "\u0066\u0066\u006c",
        0xfb05: "\u0073\u0074", 0xfb06: "\u0073\u0074", 0xfb13: "\u0574\u0576",
        0xfb14: "\u0574\u0565", 0xfb15: "\u0574\u056b", 0xfb16: "\u057e\u0576",
        0xfb17: "\u0574\u056d", 0x10d50: "\u{10d50}", 0x10d51: "\u{10d51}",
        0x10d52: "\u{10d52}", 0x10d53: "\u{10d53}", 0x10d54: "\u{10d54}", 0x10d55: "\u{10d55}",
        0x10d56: "\u{10d56}", 0x10d57: "\u{10d57}", 0x10d58: "\u{10d58}", 0x10d59: "\u{10d59}",
        0x10d5a: "\u{10d5a}", 0x10d5b: "\u{10d5b}", 0x10d5c: "\u{10d5c}", 0x10d5d: "\u{10d5d}",
        0x10d5e: "\u{10d5e}", 0x10d5f: "\u{10d5f}", 0x10d60: "\u{10d60}", 0x10d61: "\u{10d61}",
        0x10d62: "\u{10d62}", 0x10d63: "\u{10d63}", 0x10d64: "\u{10d64}", 0x10d65: "\u{10d65}",
        0x16ea0: "\u{16ea0}", 0x16ea1: "\u{16ea1}", 0x16ea2: "\u{16ea2}", 0x16ea3: "\u{16ea3}",
        0x16ea4: "\u{16ea4}", 0x16ea5: "\u{16ea5}", 0x16ea6: "\u{16ea6}", 0x16ea7: "\u{16ea7}",
        0x16ea8: "\u{16ea8}", 0x16ea9: "\u{16ea9}", 0x16eaa: "\u{16eaa}", 0x16eab: "\u{16eab}",
        0x16eac: "\u{16eac}", 0x16ead: "\u{16ead}", 0x16eae: "\u{16eae}", 0x16eaf: "\u{16eaf}",
        0x16eb0: "\u{16eb0}", 0x16eb1: "\u{16eb1}", 0x16eb2: "\u{16eb2}", 0x16eb3: "\u{16eb3}",
        0x16eb4: "\u{16eb4}", 0x16eb5: "\u{16eb5}", 0x16eb6: "\u{16eb6}", 0x16eb7: "\u{16eb7}",
        0x16eb8: "\u{16eb8}"
    };

    // Characters newer than the program's Unicode tables that this browser's normalization
    // would change: the program leaves them as they are, and so must the page.
    function isNewerThanTheProgram(c) {
        return c === 0xa7f1 || (c >= 0x1ccd6 && c <= 0x1ccf9);
    }

    function isClusterMark(c) {
        return (c >= 0x300 && c <= 0x36f) || (c >= 0x1ab0 && c <= 0x1aff) ||
            (c >= 0x1dc0 && c <= 0x1dff) || (c >= 0x20d0 && c <= 0x20ff) ||
            (c >= 0xfe20 && c <= 0xfe2f) || c === 0x3099 || c === 0x309a ||
            c === 0xff9e || c === 0xff9f;
    }

    // Hiragana, katakana, kanji and the usual Japanese punctuation fold to themselves.
    function isStable(c) {
        return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30a1 && c <= 0x30fa) ||
            (c >= 0x30fc && c <= 0x30fe) || (c >= 0x4e00 && c <= 0x9fff) ||
            (c >= 0x3400 && c <= 0x4dbf) || (c >= 0x3001 && c <= 0x3003) ||
            (c >= 0x3005 && c <= 0x301c) || c === 0x30fb;
    }

    var clusterFolds = new Map();

    function foldCluster(cluster) {
        var known = clusterFolds.get(cluster);
        if (known !== undefined)
            return known;
        if (isNewerThanTheProgram(cluster.codePointAt(0)))
            return cluster;
        var lowered = "";
        for (var ch of cluster.normalize("NFKC")) {
            var exception = FOLD_EXCEPTIONS[ch.codePointAt(0)];
            lowered += exception !== undefined ? exception : ch.toLowerCase();
        }
        var folded = "";
        for (var ch2 of lowered.normalize("NFKC")) {
            var c = ch2.codePointAt(0);
            if (c === 9)
                folded += " ";
            else if (c >= 0x20 && c !== 0x7f)
                folded += ch2;
        }
        if (clusterFolds.size < 4096)
            clusterFolds.set(cluster, folded);
        return folded;
    }

    // Folds `text`. With `map`, also returns where each folded code unit came from: the folded
    // unit i stems from text.slice(from[i], to[i]).
    function fold(text, map) {
        var out = [];
        var from = map ? [] : null;
        var to = map ? [] : null;
        var n = text.length;
        var i = 0;
        while (i < n) {
            var start = i;
            var c = text.charCodeAt(i);
            var unit = 1;
            if (c >= 0xd800 && c <= 0xdbff && i + 1 < n) {
                var low = text.charCodeAt(i + 1);
                if (low >= 0xdc00 && low <= 0xdfff)
                    unit = 2;
            }
            i += unit;
            var alone = i >= n || !isClusterMark(text.charCodeAt(i));
            var piece;
            if (alone && c < 0x80) {
                if (c >= 0x41 && c <= 0x5a)
                    piece = String.fromCharCode(c | 0x20);
                else if (c === 9)
                    piece = " ";
                else if (c >= 0x20 && c !== 0x7f)
                    piece = text[start];
                else
                    piece = "";
            } else if (alone && unit === 1 && isStable(c)) {
                piece = text[start];
            } else if (alone && c >= 0xff01 && c <= 0xff5e) {
                var ascii = c - 0xfee0;
                piece = String.fromCharCode(ascii >= 0x41 && ascii <= 0x5a ? ascii | 0x20 : ascii);
            } else {
                while (i < n && isClusterMark(text.charCodeAt(i)))
                    i++;
                piece = foldCluster(text.slice(start, i));
            }
            out.push(piece);
            if (map) {
                for (var k = 0; k < piece.length; k++) {
                    from.push(start);
                    to.push(i);
                }
            }
        }
        var folded = out.join("");
        return map ? { text: folded, from: from, to: to } : folded;
    }

    // The terms of a query, folded: separated by blanks (half- or full-width), a term in double
    // quotes may hold blanks. Empty terms are left out.
    //   'Tokyo "ｶﾞｽ 会社"'  ->  ["tokyo", "ガス 会社"]
    function parseQuery(query) {
        var folded = fold(query);
        var terms = [];
        var term = "";
        var quoted = false;
        for (var ch of folded) {
            if (ch === "\"") {
                if (term !== "")
                    terms.push(term);
                term = "";
                quoted = !quoted;
            } else if (ch === " " && !quoted) {
                if (term !== "")
                    terms.push(term);
                term = "";
            } else {
                term += ch;
            }
        }
        if (term !== "")
            terms.push(term);
        return terms;
    }

    // Every place where one of `terms` occurs in `folded`, as [start, end) pairs in order.
    function findHits(folded, terms) {
        var hits = [];
        for (var term of terms) {
            for (var at = folded.indexOf(term); at >= 0; at = folded.indexOf(term, at + 1))
                hits.push([at, at + term.length]);
        }
        hits.sort(function (a, b) { return a[0] - b[0] || b[1] - a[1]; });
        // Overlapping hits are marked as one.
        var merged = [];
        for (var hit of hits) {
            var last = merged[merged.length - 1];
            if (last && hit[0] <= last[1])
                last[1] = Math.max(last[1], hit[1]);
            else
                merged.push(hit.slice());
        }
        return merged;
    }

    QS.fold = fold;
    QS.parseQuery = parseQuery;
    QS.findHits = findHits;
    QS.isClusterMark = isClusterMark;
})();
