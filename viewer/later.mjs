// Work that can wait until the answer is on the screen: the tasks run after the frame that shows
// what was drawn at once (the overview), in slices of a few milliseconds that give the browser
// its turn between them, so that a reading of many outputs, or many files, keeps the page
// responsive while the rest is drawn.

const slice_ms = 8;

// A queue of tasks: `later(task)` adds one; `start(then)` runs them, from the next frame on, and
// calls `then` when none is left; `stop()` drops what is left (a newer text replaced the page).
export function work_queue() {
    const tasks = [];
    let next = 0;
    let stopped = false;
    let started = false;
    let then = () => {};
    // A message comes back as a task of its own, without the delay that nested timers get.
    const channel = new MessageChannel();
    channel.port1.onmessage = run;

    function run() {
        if (stopped) {
            return;
        }
        const end = performance.now() + slice_ms;
        while (next < tasks.length && performance.now() < end) {
            tasks[next++]();
        }
        if (next < tasks.length) {
            channel.port2.postMessage(null);
        } else {
            channel.port1.close();
            then();
        }
    }

    function go() {
        if (!started) {
            started = true;
            run();
        }
    }

    return {
        later(task) {
            tasks.push(task);
        },
        start(done) {
            then = done;
            // After the next frame; a page in the background draws no frames, so a timer starts
            // the work there.
            requestAnimationFrame(() => setTimeout(go));
            setTimeout(go, 100);
        },
        stop() {
            stopped = true;
            channel.port1.close();
        },
    };
}
