# cmake -DOUTPUT=art.cpp -DFOLDER=dir "-DPICTURES=name=file;..." -P embed_art.cmake
# Writes every picture file's bytes as an array and a Picture naming it.
set(text "// Generated from the pictures drawn by draw_art; do not edit.\n")
string(APPEND text "#include \"morvale/art/art.h\"\n\nnamespace {\n")
set(pictures "")
foreach(entry ${PICTURES})
  string(REGEX MATCH "^[^=]*" name ${entry})
  string(REGEX REPLACE "^[^=]*=" "" file ${entry})
  file(READ ${FOLDER}/${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
         "\\1\n" bytes "${bytes}")
  string(APPEND text "const unsigned char ${name}_bytes[] = {\n${bytes}};\n")
  string(APPEND pictures "const rt::gui::Picture ${name}{${name}_bytes, sizeof ${name}_bytes};\n")
endforeach()
string(APPEND text "} // namespace\n\n${pictures}")
file(WRITE ${OUTPUT} "${text}")
