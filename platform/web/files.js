// Before the game starts (linked with --pre-js): the files the page fetched
// are laid out as an installed game's (the player's own folder is storage.js's).
(function() {
  var INSTALLED = '/usr/share/games/mugsley/';

  // The size a PNG's or JPEG's header declares, as platform/picture_size.cpp
  // reads it; null when it does not say. A picture larger than the game
  // draws is not begun here: the browser would decode all it claims, and the
  // game refuses it (and says so) when it asks for it.
  var LARGEST_SIDE = 8192;
  function declaredSize(b) {
    var be = function(at, n) { var v = 0; for (var i = 0; i < n; ++i) v = v * 256 + b[at + i]; return v; };
    if (b.length >= 24 && be(0, 4) === 0x89504E47 && be(12, 4) === 0x49484452) return [be(16, 4), be(20, 4)];
    if (b.length < 2 || b[0] !== 0xFF || b[1] !== 0xD8) return null;
    for (var at = 2, segments = 0; at + 4 <= b.length && segments < 4096; ++segments) {
      if (b[at] !== 0xFF) return null;
      while (b[at] === 0xFF && at < b.length) ++at;
      var m = b[at++];
      if (m === 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
      if (m === 0xD9 || m === 0xDA || at + 2 > b.length) return null;
      var length = be(at, 2);
      if (length < 2) return null;
      if (m >= 0xC0 && m <= 0xCF && m !== 0xC4 && m !== 0xC8 && m !== 0xCC)
        return at + 7 <= b.length ? [be(at + 5, 2), be(at + 3, 2)] : null;
      at += length;
    }
    return null;
  }
  function drawable(bytes) {
    var size = declaredSize(bytes);
    return size !== null && size[0] > 0 && size[1] > 0 && size[0] <= LARGEST_SIDE && size[1] <= LARGEST_SIDE;
  }

  function layOut() {
    var files = Module['mugsleyFiles'] || {};
    // The pictures start decoding now, all at once, while the game starts:
    // its first load of each takes the picture begun here (gdiplus.cpp).
    var pictures = Module['mugsleyPictures'] = {};
    Object.keys(files).forEach(function(url) {
      var path = INSTALLED + url;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, files[url]);
      if (/\.(png|jpe?g)$/i.test(url) && typeof createImageBitmap !== 'undefined' && drawable(files[url])) {
        pictures[path] = createImageBitmap(new Blob([files[url]]), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
        pictures[path].catch(function() {});  // a damaged one is refused when the game asks for it
      }
    });
    Module['mugsleyFiles'] = null;
    // What the tests set for a later bar, as the desktop's environment does.
    var environment = Module['mugsleyEnvironment'] || {};
    Object.keys(environment).forEach(function(name) { ENV[name] = String(environment[name]); });
    ENV['HOME'] = Module['mugsleyStorage'] ? Module['mugsleyStorage'].HOME : '/home/web_user';
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], [layOut]);
})();
