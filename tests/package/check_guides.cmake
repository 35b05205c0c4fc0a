# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Checks that a user guide quotes the plugin's texts exactly as the
# messenger shows them, trailing blanks included:
#   cmake -DGUIDE=<guide> -DNAME=<the guide's word for a contact's name>
#         -P check_guides.cmake
# The guide's line breaks and indentation count as one blank; each text
# must stand between double quotes (a name in front of it, where the
# plugin puts one).

set(texts
    # The settings' labels and the default wish text.
    "\"Twórz specjalną grupę dla kontaktów mających urodziny\""
    "\"Oznaczaj na liście kontaktów kontakty mające urodziny\""
    "\"Wysyłać automatycznie życzenia\""
    "\"Wpisz życzenia jakie wysłać\""
    "\"Minimalny wiek solenizanta dla powiadomień\""
    "\"Wszystkiego najlepszego z okazji urodzin\""
    # The notifications' title and texts.
    "\"Bonavo Plugin\""
    "\"${NAME} ma za 14 dni urodziny !\""
    "\"${NAME} ma za 7 dni urodziny !\""
    "\"${NAME} ma dziś urodziny ! \""
    "\"Wysłano życzenia do ${NAME}\""
    # The marks after a name.
    "\"${NAME} * urodziny za 14 dni\""
    "\"${NAME} * urodziny za 7 dni\""
    "\"${NAME} * DZIŚ MA URODZINY\""
    # The special groups.
    "\"Kontakty mające urodziny za 14 dni\""
    "\"Kontakty mające urodziny za 7 dni\""
    "\"Kontakty mające urodziny dziś\""
    # The log.
    "`bvp_log.txt`")

file(READ "${GUIDE}" guide)
string(REGEX REPLACE "[ \t]*\n[ \t]*" " " guide "${guide}")
set(missing)
foreach(text IN LISTS texts)
    string(FIND "${guide}" "${text}" at)
    if(at EQUAL -1)
        string(APPEND missing "\n  ${text}")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "${GUIDE} does not quote:${missing}")
endif()
