# quorvane_gzip(<source> <output>): makes <output>, <source> compressed the way Debian installs
# documentation and manual pages: gzip at its best, with no file name or time stamp in the
# header, so that the same source always gives the same bytes.
find_program(QUORVANE_GZIP gzip REQUIRED)

function(quorvane_gzip source output)
    add_custom_command(
        OUTPUT ${output}
        COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${QUORVANE_GZIP} ${source} ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()
