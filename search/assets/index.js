// Loading the index. Its files are scripts beside this one that hand their data to the
// functions below; they are loaded by adding <script> elements, as browsers refuse to fetch
// files of a local folder. Each file is loaded at most once.
"use strict";

(function () {
    var ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    var DIGIT = new Int8Array(128).fill(-1);
    for (var d = 0; d < ALPHABET.length; d++)
        DIGIT[ALPHABET.charCodeAt(d)] = d;

    var here = document.currentScript ? document.currentScript.src : "";
    var folder = here.slice(0, here.lastIndexOf("/") + 1);

    var index = {
        meta: null,
        files: new Map(),    // name -> what the file handed over
        waiting: new Map(),  // name -> promise of a file being loaded
        loaded: [],          // names of the files loaded, in order
        bytes: new Map(),    // name -> about how many bytes the file took
    };
    QS.index = index;

    function received(name, value, strings) {
        index.files.set(name, value);
        var bytes = 0;
        for (var text of strings)
            bytes += fileLength(text);
        index.bytes.set(name, bytes);
    }

    // The bytes a string took in its file: UTF-8, with the escapes the program writes.
    function fileLength(text) {
        var bytes = 0;
        for (var k = 0; k < text.length; k++) {
            var c = text.charCodeAt(k);
            if (c === 10 || c === 0x22 || c === 0x5c)
                bytes += 2;
            else if (c < 0x20 || c === 0x3c || c === 0x7f || c === 0x2028 || c === 0x2029)
                bytes += 6;
            else
                bytes += c < 0x80 ? 1 : c < 0x800 || (c >= 0xd800 && c <= 0xdfff) ? 2 : 3;
        }
        return bytes;
    }

    // A number of the alphabet at `pos` of `data`; returns [value, next position].
    function readNumber(data, pos) {
        var value = 0;
        var scale = 1;
        for (;;) {
            var digit = DIGIT[data.charCodeAt(pos++)];
            if (digit < 0)
                throw new Error("damaged index");
            value += (digit & 31) * scale;
            if (digit < 32)
                return [value, pos];
            scale *= 32;
        }
    }

    // The pages of a texts file. Its pages are packed in one stream, separated by U+0001, in
    // which U+E000 and two numbers repeat earlier text: how far back, and how long; U+E000 and
    // the number 0 stand for U+E000 itself.
    function unpackTexts(packed) {
        var units = new Uint16Array(packed.length * 4 + 16);
        var n = 0;
        var pos = 0;
        while (pos < packed.length) {
            var c = packed.charCodeAt(pos++);
            if (c !== 0xe000) {
                if (n === units.length)
                    units = grow(units);
                units[n++] = c;
                continue;
            }
            var r = readNumber(packed, pos);
            if (r[0] === 0) {
                if (n === units.length)
                    units = grow(units);
                units[n++] = 0xe000;
                pos = r[1];
                continue;
            }
            var distance = r[0];
            r = readNumber(packed, r[1]);
            var length = r[0];
            pos = r[1];
            if (distance > n)
                throw new Error("damaged index");
            while (n + length > units.length)
                units = grow(units);
            for (var k = 0; k < length; k++, n++)
                units[n] = units[n - distance];
        }
        var texts = [];
        var start = 0;
        for (var i = 0; i <= n; i++) {
            if (i === n || units[i] === 1) {
                texts.push(stringOf(units, start, i));
                start = i + 1;
            }
        }
        return texts;
    }

    function grow(units) {
        var bigger = new Uint16Array(units.length * 2);
        bigger.set(units);
        return bigger;
    }

    function stringOf(units, start, end) {
        var parts = [];
        for (var k = start; k < end; k += 8192)
            parts.push(String.fromCharCode.apply(null, units.subarray(k, Math.min(end, k + 8192))));
        return parts.join("");
    }

    // A bucket: for each character and pair of characters, where its page list stands.
    function parseBucket(data) {
        var lists = new Map();
        var pos = 0;
        while (pos < data.length) {
            var r = readNumber(data, pos);
            var first = r[0];
            r = readNumber(data, r[1]);
            var second = r[0];
            r = readNumber(data, r[1]);
            var count = r[0];
            r = readNumber(data, r[1]);
            var length = r[0];
            pos = r[1];
            lists.set(first * 0x200000 + second, { data: data, start: pos, end: pos + length, count: count });
            pos += length;
        }
        return lists;
    }

    QS.meta = function (meta) { index.meta = meta; };
    QS.bucket = function (n, data) { received("b" + n, parseBucket(data), [data]); };
    QS.rows = function (n, rows) { received("r" + n, rows, rows); };
    QS.texts = function (n, packed) { received("t" + n, unpackTexts(packed), [packed]); };

    // The file of `name` ("b3"): data files carry the number of the index that meta.js names,
    // so that a run stopped while it wrote a new index leaves the page reading the old one whole.
    function fileName(name) {
        var version = index.meta && index.meta.version;
        return version ? name + "-" + version + ".js" : name + ".js";
    }

    // Loads the file `name` (without its number and ".js"); the promise gives what it handed
    // over.
    function load(name) {
        if (index.files.has(name))
            return Promise.resolve(index.files.get(name));
        var waiting = index.waiting.get(name);
        if (waiting)
            return waiting;
        waiting = new Promise(function (resolve, reject) {
            var script = document.createElement("script");
            script.src = folder + fileName(name);
            script.onload = function () {
                index.waiting.delete(name);
                script.remove();
                index.loaded.push(name);
                if (index.files.has(name))
                    resolve(index.files.get(name));
                else
                    reject(new Error("index file " + name + " is damaged"));
            };
            script.onerror = function () {
                index.waiting.delete(name);
                script.remove();
                reject(new Error("index file " + name + " is missing"));
            };
            document.head.appendChild(script);
        });
        index.waiting.set(name, waiting);
        return waiting;
    }

    // The hash that sorts a pair (`second` 0 for a single character) into its bucket file; the
    // program computes the same.
    function gramHash(first, second) {
        var h = (Math.imul(first, 0x9e3779b1) + second) >>> 0;
        h ^= h >>> 15;
        h = Math.imul(h, 0x85ebca77);
        h ^= h >>> 13;
        h = Math.imul(h, 0xc2b2ae3d);
        h ^= h >>> 16;
        return h >>> 0;
    }

    function bucketOf(first, second) {
        var bits = index.meta.bucketBits;
        return "b" + (bits === 0 ? 0 : gramHash(first, second) >>> (32 - bits));
    }

    // The pages that hold the pair (or character), ascending; [] when none does.
    function decodeList(list) {
        if (!list)
            return new Int32Array(0);
        var pages = new Int32Array(list.count);
        var data = list.data;
        var page = -1;
        var pos = list.start;
        for (var k = 0; k < list.count; k++) {
            var value = 0;
            var scale = 1;
            for (;;) {
                var digit = DIGIT[data.charCodeAt(pos++)];
                value += (digit & 31) * scale;
                if (digit < 32)
                    break;
                scale *= 32;
            }
            page += value;
            pages[k] = page;
        }
        return pages;
    }

    // The pair lists of `grams` ([first, second] each), loading their buckets.
    function gramLists(grams) {
        var names = [];
        for (var g of grams)
            names.push(bucketOf(g[0], g[1]));
        return Promise.all(names.map(load)).then(function (buckets) {
            return grams.map(function (g, k) {
                return buckets[k].get(g[0] * 0x200000 + g[1]) || null;
            });
        });
    }

    // The texts file that holds page `page`.
    function textsFileOf(page) {
        var starts = index.meta.textStarts;
        var lo = 0;
        var hi = starts.length - 1;
        while (lo < hi) {
            var mid = (lo + hi + 1) >> 1;
            if (starts[mid] <= page)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }

    // The text of page `page`, as its page shows it, lines joined by LF.
    function pageText(page) {
        var file = textsFileOf(page);
        return load("t" + file).then(function (texts) {
            return texts[page - index.meta.textStarts[file]];
        });
    }

    // The row of page `page`: [file name, subject, sender, date].
    function pageRow(page) {
        var per = index.meta.rowsPerFile;
        return load("r" + Math.floor(page / per)).then(function (rows) {
            var at = (page % per) * 4;
            return rows.slice(at, at + 4);
        });
    }

    QS.load = load;
    QS.fileName = fileName;
    QS.gramLists = gramLists;
    QS.decodeList = decodeList;
    QS.textsFileOf = textsFileOf;
    QS.pageText = pageText;
    QS.pageRow = pageRow;
})();
