# Writes OUTPUT, a C++ source defining `const char* NAME` with the contents of INPUT.
file(READ "${INPUT}" content)
set(delim "VXEMBED")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\nnamespace vantor { extern const char* const ${NAME}; const char* const ${NAME} = R\"${delim}(${content})${delim}\"; }\n")
