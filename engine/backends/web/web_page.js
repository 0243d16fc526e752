// The page around the game (web_page.cpp): the back gesture, leaving the page, the frame
// figures, the language, sharing, and what the page's scripts may read (window.pandaWeb).
mergeInto(LibraryManager.library, {
  pe_web_notice: function (line) { console.warn(UTF8ToString(line)); },
  pe_web_debug: function (line) { console.debug(UTF8ToString(line)); },

  // The browser's back gesture is the back key: a guard entry in the history takes it and is
  // put back each time.
  pe_web_watch_page: function () {
    var w = window.pandaWeb = window.pandaWeb || {};
    w.frames = 0;
    w.work = [];
    w.draw = [];
    w.at = [];
    w.shown = [];
    w.redrawn = [];
    try {
      history.pushState({panda: 1}, '');
      window.addEventListener('popstate', function () {
        history.pushState({panda: 1}, '');
        _pe_web_back_gesture();
      });
    } catch (e) {}
    window.addEventListener('pagehide', function () { _pe_web_page_hide(); });
  },

  // `at`: when the frame's work ended; `shown`: the display frame it was drawn for (the time of
  // its animation frame, in steps of the display's refresh); `redrawn`: the pixels drawn anew.
  pe_web_frame_done: function (workMs, drawMs, redrawn) {
    var w = window.pandaWeb;
    if (++w.frames === 1) w.firstFrameAt = performance.now();
    w.work.push(workMs);
    w.draw.push(drawMs);
    w.at.push(performance.now());
    w.shown.push(document.timeline ? document.timeline.currentTime : performance.now());
    w.redrawn.push(redrawn);
    if (w.work.length > 3000) {
      w.work.shift(); w.draw.shift(); w.at.shift(); w.shown.shift(); w.redrawn.shift();
    }
  },

  // A page asked for "?steps" holds after its first frame until the test asks for more.
  pe_web_step_to: function () {
    var w = window.pandaWeb;
    if (!('stepTo' in w)) w.stepTo = 1;
    return typeof w.stepTo === 'number' ? w.stepTo : -1;
  },

  pe_web_pixel_ratio: function () { return window.devicePixelRatio || 1; },

  // Whether the page's address asks for a developer's switch ("?log"); only ever a yes or no.
  pe_web_page_asks: function (name) {
    try {
      return new URLSearchParams(location.search).has(UTF8ToString(name)) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  pe_web_scene: function (name) {
    var w = window.pandaWeb = window.pandaWeb || {};
    w.scene = UTF8ToString(name);
    w.scenes = (w.scenes || 0) + 1;
  },

  pe_web_language__deps: ['malloc'],
  pe_web_language: function () {
    var list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                   : [navigator.language || 'en'];
    var m = /^([A-Za-z]{2})(?![A-Za-z])/.exec(String(list[0] || ''));
    var code = m ? m[1].toLowerCase() : 'en', p = _malloc(3);
    stringToUTF8(code, p, 3);
    return p;
  },

  // The share sheet where the browser has one for files, else a download of the picture.
  pe_web_share__deps: ['$FS'],
  pe_web_share: function (path, title) {
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { console.warn('Nothing to share: ' + e); return; }
    var name = UTF8ToString(path).replace(/^.*\//, '');
    var blob = new Blob([bytes], {type: 'image/png'});
    var w = window.pandaWeb = window.pandaWeb || {};
    try {
      var file = new File([blob], name, {type: 'image/png'});
      if (navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
        w.shared = 'sheet';
        navigator.share({files: [file], title: UTF8ToString(title)}).catch(function () {});
        return;
      }
    } catch (e) {}
    w.shared = 'download';
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  },
});
