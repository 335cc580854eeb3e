# cmake -DFILE=PATH -P write_digest.cmake: writes PATH.sha256 beside PATH, the file's SHA-256
# digest and bare name in the form `sha256sum -c` reads, for a program released as it is.
file(SHA256 "${FILE}" digest)
get_filename_component(name "${FILE}" NAME)
file(WRITE "${FILE}.sha256" "${digest}  ${name}\n")
