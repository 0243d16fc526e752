// Web Audio for the game's sound (web_audio.cpp): one context, a gain for the music and one for
// the effects; a file is decoded once, on first use, and kept.
mergeInto(LibraryManager.library, {
  pe_web_audio_open__deps: ['$FS'],
  pe_web_audio_open: function () {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    try {
      var ctx = new Ctx();
      var A = Module.pandaAudio = {
        ctx: ctx, music: ctx.createGain(), effects: ctx.createGain(), buffers: new Map(),
        playing: new Map(), song: null, songToken: 0, started: [],
      };
      A.music.connect(ctx.destination);
      A.effects.connect(ctx.destination);
      A.decoded = function (path) {
        var p = A.buffers.get(path);
        if (!p) {
          var bytes = null;
          try { bytes = FS.readFile(path); } catch (e) {}
          p = bytes ? ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
                        .catch(function (e) { console.warn('Cannot decode ' + path + ': ' + e); return null; })
                    : Promise.resolve(null);
          A.buffers.set(path, p);
        }
        return p;
      };
      A.start = function (buffer, gain, loop) {
        var s = ctx.createBufferSource();
        s.buffer = buffer;
        s.loop = loop;
        s.connect(gain);
        s.start();
        return s;
      };
      return 1;
    } catch (e) {
      console.warn('No sound: ' + e);
      return 0;
    }
  },

  // Before the player's first gesture nothing sounds: a short effect would play late.
  pe_web_audio_effect: function (id, file, path, loop) {
    var A = Module.pandaAudio;
    if (A.ctx.state !== 'running' && !loop) return;
    A.started.push(UTF8ToString(file));
    if (A.started.length > 500) A.started.shift();
    var entry = {source: null, stopped: false};
    A.playing.set(id, entry);
    A.decoded(UTF8ToString(path)).then(function (buffer) {
      if (!buffer || entry.stopped) {
        if (A.playing.get(id) === entry) A.playing.delete(id);
        return;
      }
      entry.source = A.start(buffer, A.effects, !!loop);
      entry.source.onended = function () { if (A.playing.get(id) === entry) A.playing.delete(id); };
    });
  },

  pe_web_audio_stop: function (id) {
    var A = Module.pandaAudio, e = A.playing.get(id);
    if (!e) return;
    e.stopped = true;
    if (e.source) try { e.source.stop(); } catch (x) {}
    A.playing.delete(id);
  },

  pe_web_audio_stop_all: function () {
    var A = Module.pandaAudio;
    A.playing.forEach(function (e) {
      e.stopped = true;
      if (e.source) try { e.source.stop(); } catch (x) {}
    });
    A.playing.clear();
  },

  // A null path stops the music.
  pe_web_audio_music: function (path, loop) {
    var A = Module.pandaAudio;
    if (A.song) try { A.song.stop(); } catch (x) {}
    A.song = null;
    var token = ++A.songToken;
    if (!path) return;
    A.decoded(UTF8ToString(path)).then(function (buffer) {
      if (buffer && token === A.songToken) A.song = A.start(buffer, A.music, !!loop);
    });
  },

  pe_web_audio_volume: function (music, v) {
    var A = Module.pandaAudio;
    (music ? A.music : A.effects).gain.value = v;
  },

  pe_web_audio_resume: function () {
    var A = Module.pandaAudio;
    if (A && A.ctx.state !== 'running') A.ctx.resume().catch(function () {});
  },
});
