// The page side of the web platform: storage copies, HTTP on fetch(), the navigation bridge
// to the kept wasm build of Recast/Detour, and the run's end. Linked with --js-library.
mergeInto(LibraryManager.library, {
  // ---- storage: the data folder lives in memory and is copied to IndexedDB
  bw_web_sync_storage__postset: "Module['bellwoodSyncStorage'] = _bw_web_sync_storage;",
  bw_web_sync_storage: function () {
    var s = Module.bellwoodStorage || (Module.bellwoodStorage = { busy: false, again: false });
    if (s.busy) { s.again = true; return; }
    s.busy = true;
    FS.syncfs(false, function (err) {
      s.busy = false;
      if (err) console.error('bellwood: saving to the browser storage failed: ' + err);
      else Module.bellwoodSaves = (Module.bellwoodSaves || 0) + 1;
      if (s.again) { s.again = false; _bw_web_sync_storage(); }
    });
  },

  // SDL's audio needs these, and its own library does not ask for them.
  // For tests that play by touch: where a control or a scene object is on screen (CSS pixels).
  bw_web_report_exit__postset: [
    "Module['bellwoodLocate'] = function (target, arg) {",
    "  var out = _malloc(16), name = allocateUTF8(target), a = allocateUTF8(arg === undefined ? '' : JSON.stringify(arg));",
    "  try {",
    "    if (!Module['_bw_web_locate'](name, a, out)) return null;",
    "    var r = window.devicePixelRatio || 1, f = HEAPF32.subarray(out >> 2, (out >> 2) + 4);",
    "    return { x: f[0] / r, y: f[1] / r, w: f[2] / r, h: f[3] / r, z: f[2] };",
    "  } finally { _free(out); _free(name); _free(a); }",
    "};",
    "Module['bellwoodWalk'] = function (from, to) {",
    "  var max = 64, out = _malloc(max * 24), a = allocateUTF8(from), b = allocateUTF8(to);",
    "  try {",
    "    var n = Module['_bw_web_walk'](a, b, out, max), r = window.devicePixelRatio || 1, pts = [];",
    "    for (var i = 0; i < n; ++i) { var f = HEAPF32.subarray((out >> 2) + i * 6, (out >> 2) + i * 6 + 6);",
    "      pts.push({ x: f[0] / r, y: f[1] / r, z: f[2], world: [f[3], f[4], f[5]] }); }",
    "    return pts;",
    "  } finally { _free(out); _free(a); _free(b); }",
    "};"].join('\n'),
  bw_web_report_exit__deps: ['$autoResumeAudioContext', '$dynCall'],
  bw_web_report_exit: function (status) {
    Module.bellwoodExit = status;
    if (Module.onBellwoodExit) Module.onBellwoodExit(status);
  },

  // After each frame, with the milliseconds the game spent on it: the page's figures.
  bw_web_frame: function (ms) {
    if (!Module.bellwoodFrames) Module.bellwoodFirstFrameAt = performance.now();
    Module.bellwoodFrames = (Module.bellwoodFrames || 0) + 1;
    var times = Module.bellwoodFrameMs || (Module.bellwoodFrameMs = []);
    times.push(ms);
    if (times.length > 1200) times.splice(0, times.length - 1200);
  },

  // ---- HTTP
  // 0 fine, 1 malformed, 2 not http(s); `shown` gets the address without its password.
  bw_web_http_check_url: function (urlPtr, shownPtr, shownSize) {
    var text = UTF8ToString(urlPtr), u;
    try { u = new URL(text); } catch (e) {
      stringToUTF8(text.indexOf('@') >= 0 ? '(malformed address)' : text, shownPtr, shownSize);
      return 1;
    }
    if (u.password) u.password = '';
    stringToUTF8(u.href.replace(/[\x00-\x1f\x7f]/g, ' '), shownPtr, shownSize);
    return (u.protocol === 'http:' || u.protocol === 'https:') ? 0 : 2;
  },

  bw_web_http_get: function (id, urlPtr, connectMs, totalMs, maxBytes, maxRedirects) {
    var url = UTF8ToString(urlPtr);
    var all = Module.bellwoodFetches || (Module.bellwoodFetches = {});
    var abort = new AbortController();
    var state = { abort: abort, why: '' };
    all[id] = state;
    var stop = function (why) { if (!state.why) state.why = why; abort.abort(); };
    var connectTimer = setTimeout(function () { stop('connection timed out after ' + connectMs + ' ms'); }, connectMs);
    var totalTimer = setTimeout(function () { stop('timed out after ' + totalMs + ' ms'); }, totalMs);
    var finish = function (status, bytes, error) {
      clearTimeout(connectTimer); clearTimeout(totalTimer);
      if (!all[id]) return;  // cancelled: nothing is delivered
      delete all[id];
      var n = bytes ? bytes.length : 0;
      var body = _malloc(n + 1);
      if (n) HEAPU8.set(bytes, body);
      var err = error ? allocateUTF8(error) : 0;
      try { _bw_web_http_done(id, status, body, n, err); } finally { _free(body); if (err) _free(err); }
    };
    // The browser follows redirects itself and cannot count them; none at all can be refused.
    fetch(url, { signal: abort.signal, redirect: maxRedirects > 0 ? 'follow' : 'error',
                 credentials: 'omit', cache: 'no-store' })
      .then(function (response) {
        clearTimeout(connectTimer);
        var scheme = new URL(response.url || url).protocol;
        if (scheme !== 'http:' && scheme !== 'https:') {
          finish(0, null, 'redirected to an address that is not http or https'); return;
        }
        var announced = Number(response.headers.get('content-length'));
        var tooBig = 'the response is larger than ' + maxBytes + ' bytes';
        if (announced > maxBytes) { stop(tooBig); finish(response.status, null, tooBig); return; }
        var reader = response.body.getReader(), parts = [], size = 0;
        var pump = function () {
          return reader.read().then(function (r) {
            if (r.done) {
              var bytes = new Uint8Array(size), at = 0;
              parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
              finish(response.status, bytes, '');
              return;
            }
            // Counted as the bytes arrive, whatever the length the server announced.
            size += r.value.length;
            if (size > maxBytes) { stop(tooBig); finish(response.status, null, tooBig); return; }
            parts.push(r.value);
            return pump();
          });
        };
        return pump();
      })
      .catch(function (e) {
        finish(0, null, state.why || ('cannot fetch: ' + (e && e.message ? e.message : e)));
      });
  },

  bw_web_http_cancel: function (id) {
    var all = Module.bellwoodFetches || {};
    var state = all[id];
    if (!state) return;
    delete all[id];
    state.abort.abort();
  },

  // ---- navigation: Recast/Detour through @recast-navigation (Module.recast, loaded by the page)
  $BwNav: {
    mesh: null, query: null, corridors: {}, nextCorridor: 1,
    vec: function (ptr) { return { x: HEAPF32[ptr >> 2], y: HEAPF32[(ptr >> 2) + 1], z: HEAPF32[(ptr >> 2) + 2] }; },
    put: function (ptr, v) { HEAPF32[ptr >> 2] = v.x; HEAPF32[(ptr >> 2) + 1] = v.y; HEAPF32[(ptr >> 2) + 2] = v.z; },
    nearest: function (p, ext) {
      var r = BwNav.query.findNearestPoly(p, { halfExtents: ext });
      return r.success && r.nearestRef ? r : null;
    },
    // Detour's corridor merge after a move: the visited polygons replace the start of the path.
    mergeStartMoved: function (path, visited) {
      var fp = -1, fv = -1;
      for (var i = path.length - 1; i >= 0 && fp < 0; --i)
        for (var j = visited.length - 1; j >= 0; --j)
          if (path[i] === visited[j]) { fp = i; fv = j; break; }
      if (fp < 0 || fv < 0) return path;
      var head = [];
      for (var k = visited.length - 1; k >= fv; --k) head.push(visited[k]);
      return head.concat(path.slice(Math.min(fp + 1, path.length)));
    }
  },

  // Builds the mesh from world triangles; returns its polygon count (0: none, with `error`).
  bw_nav_build__deps: ['$BwNav'],
  bw_nav_build: function (vertsPtr, vertCount, trisPtr, triCount, cfgPtr, errorPtr, errorSize) {
    var R = Module.recast;
    var fail = function (why) { stringToUTF8(why, errorPtr, errorSize); return 0; };
    if (!R) return fail('the navigation library did not load');
    if (BwNav.query) { BwNav.query.destroy(); BwNav.query = null; }
    if (BwNav.mesh) { BwNav.mesh.destroy(); BwNav.mesh = null; }
    var positions = HEAPF32.subarray(vertsPtr >> 2, (vertsPtr >> 2) + vertCount * 3);
    var indices = HEAP32.subarray(trisPtr >> 2, (trisPtr >> 2) + triCount * 3);
    var c = HEAPF32.subarray(cfgPtr >> 2, (cfgPtr >> 2) + 16);
    var config = {
      cs: c[0], ch: c[1], walkableSlopeAngle: c[2], walkableHeight: c[3] | 0,
      walkableClimb: c[4] | 0, walkableRadius: c[5] | 0, maxEdgeLen: c[6] | 0,
      maxSimplificationError: c[7], minRegionArea: c[8] | 0, mergeRegionArea: c[9] | 0,
      maxVertsPerPoly: c[10] | 0, detailSampleDist: c[11], detailSampleMaxError: c[12],
      tileSize: c[13] | 0, borderSize: (c[5] | 0) + 3
    };
    var result;
    try {
      result = R.generateTiledNavMesh(Array.from(positions), Array.from(indices), config);
    } catch (e) { return fail('the navigation library failed: ' + e); }
    if (!result.success) return fail(result.error || 'nothing is walkable with these settings');
    BwNav.mesh = result.navMesh;
    BwNav.query = new R.NavMeshQuery(BwNav.mesh, { maxNodes: 4096 });
    var polys = 0, tiles = BwNav.mesh.getMaxTiles();
    for (var t = 0; t < tiles; ++t) {
      var tile = BwNav.mesh.getTile(t), header = tile.header();
      if (header) polys += header.polyCount();
    }
    if (polys === 0) return fail('nothing is walkable with these settings');
    for (var id in BwNav.corridors) BwNav.corridors[id] = null;
    return polys;
  },

  // The nearest mesh point within `ext` of `p` into `out`; its polygon, 0 for none.
  bw_nav_nearest__deps: ['$BwNav'],
  bw_nav_nearest: function (pPtr, extPtr, outPtr) {
    if (!BwNav.query) return 0;
    var r = BwNav.nearest(BwNav.vec(pPtr), BwNav.vec(extPtr));
    if (!r) return 0;
    BwNav.put(outPtr, r.nearestPoint);
    return r.nearestRef;
  },

  // Corners of the walk from `from` to `to` into `out` (at most `max`); -1 none, else the count;
  // `*partial` set when the walk ends short of `to`.
  bw_nav_path__deps: ['$BwNav'],
  bw_nav_path: function (fromPtr, toPtr, extPtr, outPtr, max, partialPtr) {
    if (!BwNav.query) return -1;
    var q = BwNav.query, ext = BwNav.vec(extPtr);
    var a = BwNav.nearest(BwNav.vec(fromPtr), ext), b = BwNav.nearest(BwNav.vec(toPtr), ext);
    if (!a || !b) return -1;
    var path = q.findPath(a.nearestRef, b.nearestRef, a.nearestPoint, b.nearestPoint, { maxPathPolys: 512 });
    var n = path.success ? path.polys.size : 0;
    if (!n) return -1;
    var polys = [];
    for (var i = 0; i < n; ++i) polys.push(path.polys.get(i));
    var partial = polys[n - 1] !== b.nearestRef || R_partial(path.status);
    var end = b.nearestPoint;
    if (partial) end = q.closestPointOnPoly(polys[n - 1], end).closestPoint;
    var s = q.findStraightPath(a.nearestPoint, end, polys, { maxStraightPathPoints: max });
    if (!s.success) return -1;
    for (var k = 0; k < s.straightPathCount; ++k)
      BwNav.put(outPtr + k * 12, { x: s.straightPath.get(k * 3), y: s.straightPath.get(k * 3 + 1), z: s.straightPath.get(k * 3 + 2) });
    HEAP32[partialPtr >> 2] = partial ? 1 : 0;
    return s.straightPathCount;
    function R_partial(status) { return (status & (1 << 6)) !== 0; }  // DT_PARTIAL_RESULT
  },

  // ---- an agent's corridor: its polygons, its place and its target
  bw_nav_corridor_new__deps: ['$BwNav'],
  bw_nav_corridor_new: function () {
    var id = BwNav.nextCorridor++;
    BwNav.corridors[id] = null;
    return id;
  },
  bw_nav_corridor_free__deps: ['$BwNav'],
  bw_nav_corridor_free: function (id) { delete BwNav.corridors[id]; },

  // Puts the agent at the nearest mesh point to `p` (into `out`); false when there is none.
  bw_nav_corridor_place__deps: ['$BwNav'],
  bw_nav_corridor_place: function (id, pPtr, extPtr, outPtr) {
    if (!BwNav.query) return 0;
    var r = BwNav.nearest(BwNav.vec(pPtr), BwNav.vec(extPtr));
    if (!r) return 0;
    BwNav.corridors[id] = { path: [r.nearestRef], pos: r.nearestPoint, target: r.nearestPoint };
    BwNav.put(outPtr, r.nearestPoint);
    return 1;
  },

  // Plans from the agent's place to `dest`: 0 no way, 1 a full walk, 2 a walk ending near it.
  bw_nav_corridor_plan__deps: ['$BwNav'],
  bw_nav_corridor_plan: function (id, destPtr, extPtr) {
    var c = BwNav.corridors[id], q = BwNav.query;
    if (!c || !q) return 0;
    var b = BwNav.nearest(BwNav.vec(destPtr), BwNav.vec(extPtr));
    if (!b) return 0;
    var path = q.findPath(c.path[0], b.nearestRef, c.pos, b.nearestPoint, { maxPathPolys: 256 });
    var n = path.success ? path.polys.size : 0;
    if (!n) return 0;
    var polys = [];
    for (var i = 0; i < n; ++i) polys.push(path.polys.get(i));
    var complete = (path.status & (1 << 6)) === 0 && polys[n - 1] === b.nearestRef;
    var end = b.nearestPoint;
    if (!complete) end = q.closestPointOnPoly(polys[n - 1], end).closestPoint;
    c.path = polys;
    c.target = end;
    return complete ? 1 : 2;
  },

  // The next corners (at most `max`) into `out`; returns the count, and `*end` is set when the
  // last one is the target itself. `pos` gets the agent's place and `target` its target.
  bw_nav_corridor_corners__deps: ['$BwNav'],
  bw_nav_corridor_corners: function (id, outPtr, max, endPtr, posPtr, targetPtr) {
    var c = BwNav.corridors[id], q = BwNav.query;
    HEAP32[endPtr >> 2] = 0;
    if (!c || !q) return 0;
    BwNav.put(posPtr, c.pos);
    BwNav.put(targetPtr, c.target);
    var s = q.findStraightPath(c.pos, c.target, c.path, { maxStraightPathPoints: max + 1 });
    if (!s.success) return 0;
    var n = 0, lastEnd = false;
    for (var k = 0; k < s.straightPathCount && n < max; ++k) {
      var p = { x: s.straightPath.get(k * 3), y: s.straightPath.get(k * 3 + 1), z: s.straightPath.get(k * 3 + 2) };
      var flags = s.straightPathFlags.get(k);
      // As Detour's corridor does: corners under the agent's feet are already passed.
      var dx = p.x - c.pos.x, dz = p.z - c.pos.z;
      if ((flags & 1) && dx * dx + dz * dz < 0.0001) continue;  // DT_STRAIGHTPATH_START
      if (!(flags & 2) && dx * dx + dz * dz < 0.0001) continue;
      BwNav.put(outPtr + n * 12, p);
      lastEnd = (flags & 2) !== 0;  // DT_STRAIGHTPATH_END
      ++n;
    }
    HEAP32[endPtr >> 2] = lastEnd ? 1 : 0;
    return n;
  },

  // Moves the agent towards `goal` along the mesh surface; `out` gets where it is now.
  bw_nav_corridor_move__deps: ['$BwNav'],
  bw_nav_corridor_move: function (id, goalPtr, outPtr) {
    var c = BwNav.corridors[id], q = BwNav.query;
    if (!c || !q) return 0;
    var m = q.moveAlongSurface(c.path[0], c.pos, BwNav.vec(goalPtr), { maxVisitedSize: 16 });
    if (!m.success) { BwNav.put(outPtr, c.pos); return 0; }
    c.path = BwNav.mergeStartMoved(c.path, m.visited);
    var p = m.resultPosition;
    var h = q.getPolyHeight(c.path[0], p);
    if (h.success) p = { x: p.x, y: h.height, z: p.z };
    c.pos = p;
    BwNav.put(outPtr, p);
    return 1;
  }
});
