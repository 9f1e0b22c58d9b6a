// The game's data folder kept in the browser's IndexedDB: loaded into the page's file system before the game
// starts, and saved whole, in one transaction, after each settings commit (the game waits for it to complete).
Module.kelvoStore = (function () {
  var DB_NAME = 'kelvo';
  var FILES = 'files';
  // SQLite rebuilds its shared-memory index from the log; a stale copy of it is worth nothing.
  var SKIP = /-shm$/;
  var dbPromise = null;
  var stats = { saves: 0, failures: 0, lastSaveMs: 0 };

  function openDb() {
    if (!dbPromise) {
      dbPromise = new Promise(function (resolve, reject) {
        var request = indexedDB.open(DB_NAME, 1);
        request.onupgradeneeded = function () { request.result.createObjectStore(FILES); };
        request.onsuccess = function () { resolve(request.result); };
        request.onerror = function () { reject(request.error); };
      });
    }
    return dbPromise;
  }

  function readAll(db) {
    return new Promise(function (resolve, reject) {
      var tx = db.transaction(FILES, 'readonly');
      var store = tx.objectStore(FILES);
      var keys = store.getAllKeys();
      var values = store.getAll();
      tx.oncomplete = function () { resolve([keys.result, values.result]); };
      tx.onerror = function () { reject(tx.error); };
    });
  }

  return {
    stats: stats,
    // Before main runs: every kept file back into `dir`.
    load: function (dir) {
      addRunDependency('kelvo-store');
      FS.mkdirTree(dir);
      openDb().then(readAll).then(function (kept) {
        var names = kept[0], bytes = kept[1];
        for (var i = 0; i < names.length; ++i) FS.writeFile(dir + '/' + names[i], new Uint8Array(bytes[i]));
      }).catch(function (e) {
        console.error('kelvo: the saved progress cannot be read (' + e + '); starting afresh');
      }).then(function () { removeRunDependency('kelvo-store'); });
    },
    // The folder as it is now, replacing what IndexedDB held: all of it or, if the tab dies first, none.
    save: function (dir) {
      var started = performance.now();
      var files = [];
      var names = FS.readdir(dir);
      for (var i = 0; i < names.length; ++i) {
        var name = names[i];
        var path = dir + '/' + name;
        if (name === '.' || name === '..' || SKIP.test(name) || !FS.isFile(FS.stat(path).mode)) continue;
        files.push([name, FS.readFile(path)]);
      }
      var finish = function (error) {
        if (error) {
          stats.failures += 1;
          console.error('kelvo: progress not saved to IndexedDB (' + error + ')');
        } else {
          stats.saves += 1;
        }
        stats.lastSaveMs = performance.now() - started;
        Module._kelvo_web_saved();
      };
      openDb().then(function (db) {
        var tx = db.transaction(FILES, 'readwrite', { durability: 'strict' });
        var store = tx.objectStore(FILES);
        store.clear();
        for (var i = 0; i < files.length; ++i) store.put(files[i][1], files[i][0]);
        tx.oncomplete = function () { finish(null); };
        tx.onabort = function () { finish(tx.error || 'aborted'); };
      }).catch(finish);
    },
  };
})();
Module.preRun = (Module.preRun || []).concat([function () { Module.kelvoStore.load('/data'); }]);
