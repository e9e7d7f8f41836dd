# The site's lists and its version (cmake -DSITE=folder -DSW=sw.js.in -P
# web-manifest.cmake), once every other file is in place:
# - BUILD, this version's name: a digest of every file of the site, so any
#   change makes a new version (index.html counted before BUILD is put in);
# - index.html and sw.js with BUILD in them;
# - files.json, what the page fetches before the game starts (the program,
#   the font and media/, with the sizes its loading bar counts) and what the
#   service worker keeps besides (the page itself, its script, manifest and
#   icons), each with its size:
#   {"build": "...", "wasm": "...", "font": "...", "files": [{"url": "...", "size": n}, ...], "site": [...]}
file(GLOB_RECURSE media RELATIVE ${SITE} ${SITE}/media/*)
file(GLOB_RECURSE icons RELATIVE ${SITE} ${SITE}/icons/*)
list(SORT media)
list(SORT icons)
set(game mugsley.wasm fonts/LiberationSerif-Regular.ttf ${media})
set(page index.html mugsley.js manifest.webmanifest icon.png fonts/LiberationSerif-LICENSE.txt ${icons})

set(digests "")
foreach(name ${game} ${page})
  file(SHA256 ${SITE}/${name} sum)
  string(APPEND digests "${name} ${sum}\n")
endforeach()
file(SHA256 ${SW} sum)
string(APPEND digests "sw.js ${sum}\n")
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 build)

file(READ ${SITE}/index.html text)
string(REPLACE "@BUILD@" ${build} text "${text}")
file(WRITE ${SITE}/index.html "${text}")
file(READ ${SW} text)
string(REPLACE "@BUILD@" ${build} text "${text}")
file(WRITE ${SITE}/sw.js "${text}")

function(entries out)
  set(list "")
  foreach(name ${ARGN})
    file(SIZE ${SITE}/${name} size)
    string(APPEND list "    {\"url\": \"${name}\", \"size\": ${size}},\n")
  endforeach()
  string(REGEX REPLACE ",\n$" "\n" list "${list}")
  set(${out} "${list}" PARENT_SCOPE)
endfunction()
entries(files ${game})
entries(site ${page})
file(WRITE ${SITE}/files.json "{\n  \"build\": \"${build}\",\n  \"wasm\": \"mugsley.wasm\",\n  \"font\": \"fonts/LiberationSerif-Regular.ttf\",\n"
     "  \"files\": [\n${files}  ],\n  \"site\": [\n${site}  ]\n}\n")
