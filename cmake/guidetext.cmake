# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# The user guides as the package ships them: the Markdown of docs/ as a
# plain text file that Windows' own editor opens as it is, whatever its
# version: UTF-8 with a byte order mark (without one, an older Notepad reads
# the Polish letters in the system's code page) and CR LF line ends.
#
# bonavo_guide_text(GUIDE NAME_VARIABLE TEXT_VARIABLE): the shipped file's
# name (user-guide.pl.md becomes user-guide.pl.txt) and its bytes.
function(bonavo_guide_text guide name_variable text_variable)
    get_filename_component(name "${guide}" NAME_WLE)
    file(READ "${guide}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    string(ASCII 239 187 191 byte_order_mark)
    set(${name_variable} "${name}.txt" PARENT_SCOPE)
    set(${text_variable} "${byte_order_mark}${text}" PARENT_SCOPE)
endfunction()
