// One of the page's counting workers. The page compiles the fast drop's
// counting loop (buffon-counting.wasm) once and sends it to each worker,
// which answers {ready: true}, or {failed: why} if it cannot run it. Then
// each message is a chunk of a drop's needles: the worker counts it and
// sends its cells back. The columns' thresholds come with every chunk (a
// few kilobytes beside a millisecond's count); a worker takes them in at a
// drop's first chunk and keeps them for that drop's other chunks.
'use strict';

let loop = null;
let job = -1;
// The chunks this worker has counted, for the curious (and the page's test).
let chunksCounted = 0;

function instantiate(module) {
  // The module asks for nothing but what emscripten's runtime would give
  // it; the loop calls none of it but the note that memory has grown.
  const imports = {};
  for (const wanted of WebAssembly.Module.imports(module)) {
    if (wanted.kind !== 'function') continue;
    imports[wanted.module] = imports[wanted.module] || {};
    imports[wanted.module][wanted.name] = wanted.name === 'emscripten_notify_memory_growth' ? function() {} : function() {
      throw new Error('the counting loop called ' + wanted.module + '.' + wanted.name);
    };
  }
  return WebAssembly.instantiate(module, imports);
}

// The browser first runs a module on code it compiles quickly, and moves a
// function to its optimised code once it has run a while, from its next
// call on: a few short counts now, so that a drop's first chunks are not
// counted at a fraction of the speed.
function warmUp() {
  loop.room(1);
  for (let i = 0; i < 32; ++i) loop.count(i, 1 << 14);
}

onmessage = function(event) {
  const m = event.data;
  if (m.module) {
    instantiate(m.module).then(function(instance) {
      loop = instance.exports;
      loop._initialize();
      warmUp();
      postMessage({ready: true});
    }, function(e) {
      postMessage({failed: String(e)});
    });
    return;
  }
  if (m.job !== job) {
    const at = loop.room(m.width);
    new BigUint64Array(loop.memory.buffer, at, m.width).set(m.thresholds);
    job = m.job;
  }
  loop.count(m.state, m.needles);
  ++chunksCounted;
  // A view made after the count: the count may have grown the memory.
  const cells = new Uint32Array(loop.memory.buffer, loop.cells(), m.cellCount).slice();
  postMessage({job: m.job, chunk: m.chunk, cells: cells}, [cells.buffer]);
};
