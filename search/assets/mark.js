// On a page opened from a search result ("#q=" in its address): marks every place the query's
// terms stand in the page's text, and brings the first into view. Text is compared folded, as
// the search compares it, so a hit may cross a line break or the edge of a link.
"use strict";

(function () {
    var params = new URLSearchParams(location.hash.slice(1));
    var query = params.get("q");
    if (!query || !window.QS || !QS.parseQuery)
        return;
    var terms = QS.parseQuery(query);
    if (terms.length === 0)
        return;

    // The text nodes a reader sees, outside the search boxes and the scripts.
    var nodes = [];
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
        acceptNode: function (node) {
            var parent = node.parentNode;
            if (parent.closest("script, style, form, title, textarea"))
                return NodeFilter.FILTER_REJECT;
            return NodeFilter.FILTER_ACCEPT;
        },
    });
    for (var node = walker.nextNode(); node; node = walker.nextNode())
        nodes.push(node);

    // The page's text as one string, and where each node's text begins in it.
    var starts = [];
    var whole = "";
    for (var n of nodes) {
        starts.push(whole.length);
        whole += n.data;
    }
    var mapped = QS.fold(whole.replace(/[\r\n]/g, "\u0000"), true);
    var hits = QS.findHits(mapped.text, terms);
    if (hits.length === 0)
        return;

    // Wraps [start, end) of the whole text in <mark> elements, one per text node it touches.
    var marks = [];
    function wrap(start, end) {
        for (var k = nodes.length - 1; k >= 0; k--) {
            var nodeStart = starts[k];
            var nodeEnd = nodeStart + nodes[k].data.length;
            if (nodeEnd <= start || nodeStart >= end)
                continue;
            var range = document.createRange();
            range.setStart(nodes[k], Math.max(start, nodeStart) - nodeStart);
            range.setEnd(nodes[k], Math.min(end, nodeEnd) - nodeStart);
            var mark = document.createElement("mark");
            range.surroundContents(mark);
            marks.push(mark);
        }
    }
    // From the last hit back, so that the nodes before are not yet split.
    for (var h = hits.length - 1; h >= 0; h--)
        wrap(mapped.from[hits[h][0]], mapped.to[hits[h][1] - 1]);
    var first = marks[marks.length - 1];
    if (first)
        first.scrollIntoView({ block: "center" });
})();
