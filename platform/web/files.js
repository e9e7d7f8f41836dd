// Before the game starts (linked with --pre-js): the files the page fetched
// are laid out as an installed game's (the player's own folder is storage.js's).
(function() {
  var INSTALLED = '/usr/share/games/mugsley/';

  function layOut() {
    var files = Module['mugsleyFiles'] || {};
    // The pictures start decoding now, all at once, while the game starts:
    // its first load of each takes the picture begun here (gdiplus.cpp).
    var pictures = Module['mugsleyPictures'] = {};
    Object.keys(files).forEach(function(url) {
      var path = INSTALLED + url;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, files[url]);
      if (/\.(png|jpe?g)$/i.test(url) && typeof createImageBitmap !== 'undefined') {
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
