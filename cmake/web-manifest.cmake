# files.json of the site (cmake -DSITE=folder -P web-manifest.cmake): what the
# page fetches before the game starts, with the sizes its loading bar counts.
#   {"wasm": "...", "font": "...", "files": [{"url": "...", "size": n}, ...]}
# "files" holds the program, the font and media/; the page hands media/ to the game.
file(GLOB_RECURSE media RELATIVE ${SITE} ${SITE}/media/*)
list(SORT media)
set(entries "")
foreach(name mugsley.wasm fonts/LiberationSerif-Regular.ttf ${media})
  file(SIZE ${SITE}/${name} size)
  string(APPEND entries "    {\"url\": \"${name}\", \"size\": ${size}},\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n" entries "${entries}")
file(WRITE ${SITE}/files.json "{\n  \"wasm\": \"mugsley.wasm\",\n  \"font\": \"fonts/LiberationSerif-Regular.ttf\",\n  \"files\": [\n${entries}  ]\n}\n")
