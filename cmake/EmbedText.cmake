# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P EmbedText.cmake
# Writes INPUT's text as a raw string literal (see wg_embed_text in Wordgame.cmake).
file(READ "${INPUT}" text)
get_filename_component(name "${INPUT}" NAME)
set(delimiter "wg_embedded")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw string delimiter )${delimiter}\"")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from ${name}; edit that file instead.\n"
  "namespace wordgame_embedded {\n"
  "extern const char ${SYMBOL}[];\n"
  "const char ${SYMBOL}[] = R\"${delimiter}(${text})${delimiter}\";\n"
  "}  // namespace wordgame_embedded\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
