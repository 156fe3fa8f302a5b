// Times the search page of a converted archive in headless Chromium, from file://, through the
// DevTools protocol: for each query, Enter pressed on the open search page until the results
// are drawn (the page's performance marks), and the page opened afresh with "#q=" until they
// are drawn; and the files each search loaded before its results were drawn. Prints JSON.
//
//   node --experimental-websocket search_timing.mjs SEARCH-PAGE QUERY...

import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [page, ...queries] = process.argv.slice(2);
const profile = mkdtempSync(join(tmpdir(), "qs-bench-"));
const port = 9400 + Math.floor(Math.random() * 500);
const browser = spawn("chromium", ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`, `--remote-debugging-port=${port}`, "about:blank"],
    { stdio: "ignore" });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function target() {
    for (let tries = 0; tries < 100; tries++) {
        try {
            const list = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
            const found = list.find((t) => t.type === "page");
            if (found) return found.webSocketDebuggerUrl;
        } catch { /* not yet up */ }
        await sleep(100);
    }
    throw new Error("no browser");
}

const socket = new WebSocket(await target());
await new Promise((r) => socket.addEventListener("open", r));
let nextId = 0;
const waiting = new Map();
socket.addEventListener("message", (event) => {
    const message = JSON.parse(event.data);
    if (waiting.has(message.id)) {
        waiting.get(message.id)(message);
        waiting.delete(message.id);
    }
});
function send(method, params = {}) {
    const id = ++nextId;
    socket.send(JSON.stringify({ id, method, params }));
    return new Promise((r) => waiting.set(id, r));
}
async function evaluate(expression) {
    const reply = await send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (reply.result.exceptionDetails) throw new Error(JSON.stringify(reply.result.exceptionDetails));
    return reply.result.result.value;
}

// Waits in the page for a search's results to be drawn after the time `after` (the page's
// performance marks); gives when, and the files loaded by then.
const waitDrawn = (after) => `new Promise((resolve) => {
    (function poll() {
        const mark = performance.getEntriesByType("mark").find(
            (m) => m.name.startsWith("qs-drawn-") && m.startTime > ${after});
        if (mark) resolve({ at: mark.startTime, loaded: QS.index.loaded.slice(),
                            status: document.getElementById("qs-status").textContent });
        else setTimeout(poll, 1);
    })();
})`;

// Waits until the search has finished counting too; gives every file it loaded, the pages it
// shows and what it says.
const waitDone = `new Promise((resolve) => {
    (function poll() {
        const state = document.body.getAttribute("data-state");
        if (state === "done" || state === "error")
            resolve({ loadedWhenDone: QS.index.loaded.slice(),
                      shown: Array.from(document.querySelectorAll("#qs-results > li"),
                                        (li) => Number(li.getAttribute("data-page"))),
                      statusWhenDone: document.getElementById("qs-status").textContent });
        else setTimeout(poll, 5);
    })();
})`;

const results = { enter: [], open: [] };
const url = "file://" + page;
// The search page already open: Enter in its box.
await send("Page.navigate", { url });
await sleep(1500);
for (let k = 0; k < queries.length; k++) {
    const before = await evaluate("QS.index.loaded.length");
    const started = await evaluate(`(() => {
        const box = document.getElementById("qs-query");
        box.value = ${JSON.stringify(queries[k])};
        const t = performance.now();
        document.getElementById("qs-form").requestSubmit();
        return t;
    })()`);
    const drawn = await evaluate(waitDrawn(started));
    results.enter.push({ query: queries[k], ms: drawn.at - started, loaded: drawn.loaded.slice(before),
                         status: drawn.status });
    await sleep(200);
}
// Opened afresh with "#q=", with nothing loaded before.
for (const query of queries) {
    await send("Page.navigate", { url: "about:blank" });
    await sleep(100);
    await send("Page.navigate", { url: url + "#q=" + encodeURIComponent(query) });
    const drawn = await evaluate(waitDrawn(0)).catch(async () => { await sleep(200); return evaluate(waitDrawn(0)); });
    const done = await evaluate(waitDone);
    results.open.push({ query, ms: drawn.at, loaded: drawn.loaded, ...done });
}
console.log(JSON.stringify(results));
socket.close();
// The browser writes to its profile until it has exited.
const exited = new Promise((resolve) => browser.once("exit", resolve));
browser.kill();
await Promise.race([exited, sleep(5000)]);
rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
process.exit(0);
