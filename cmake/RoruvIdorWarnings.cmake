# Warnings and Qt safety settings shared by every client target.
function(roruvidor_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_KEYWORDS QT_NO_FOREACH
        QT_USE_QSTRINGBUILDER QT_NO_CAST_FROM_BYTEARRAY)
endfunction()
