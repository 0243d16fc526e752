// The browser's storage for the store (web_store.cpp): one item, written whole.
mergeInto(LibraryManager.library, {
  // The item's text (malloc'd) or null; *status is 1 when the storage answered (null: no item
  // yet), 0 when there is none or it refused (the reason kept for pe_web_storage_error).
  pe_web_storage_read__deps: ['malloc'],
  pe_web_storage_read: function (name, status) {
    HEAP32[status >> 2] = 0;
    var text;
    try {
      var s = window.localStorage;
      if (!s) { Module.pandaStorageError = 'no storage'; return 0; }
      text = s.getItem(UTF8ToString(name));
    } catch (e) {
      Module.pandaStorageError = String((e && e.name) || e);
      return 0;
    }
    HEAP32[status >> 2] = 1;
    if (text === null) return 0;
    var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
  },

  // 1 when written; 0 when refused or full.
  pe_web_storage_write: function (name, text) {
    try {
      window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
      return 1;
    } catch (e) {
      Module.pandaStorageError = String((e && e.name) || e);
      return 0;
    }
  },

  // A damaged item goes aside under the first free "<name>.damaged-N"; returns N (0: it could
  // not be kept, and is gone all the same).
  pe_web_storage_set_aside: function (name, text) {
    var s = window.localStorage, base = UTF8ToString(name), n = 1;
    try {
      while (s.getItem(base + '.damaged-' + n) !== null) ++n;
      s.setItem(base + '.damaged-' + n, UTF8ToString(text));
    } catch (e) {
      n = 0;
    }
    try { s.removeItem(base); } catch (e) {}
    return n;
  },

  pe_web_storage_error__deps: ['malloc'],
  pe_web_storage_error: function () {
    var t = Module.pandaStorageError || 'unknown', n = lengthBytesUTF8(t) + 1, p = _malloc(n);
    stringToUTF8(t, p, n);
    return p;
  },
});
