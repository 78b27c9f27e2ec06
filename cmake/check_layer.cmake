# The layer rule: a folder's files include headers only from the folders its
# layer stands on, none of the headers its layer is kept from (a list of
# paths such as link/request.h), and Qt only where the platform is wrapped.
#
# Included, it defines vudad_check_layer(); run as a script
# (cmake -DSOURCE_DIR=... -DLAYER=app -DMAY_INCLUDE=link,ui,common
#        -DQT_FILES=tcp_client.cpp -DMAY_NOT_INCLUDE=link/request.h
#        -P check_layer.cmake) it checks one layer and fails with the list of
# offending includes.

cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...), also when run as a script

# vudad_check_layer(<source dir> <layer> <may include> <qt files> <result var> [<may not include>]
#                   [<single headers it may include besides>])
# The lists are comma-separated.
function(vudad_check_layer source_dir layer may_include qt_files result_var)
  set(may_not_include "")
  if(ARGC GREATER 5)
    set(may_not_include "${ARGV5}")
  endif()
  set(may_include_headers "")
  if(ARGC GREATER 6)
    set(may_include_headers "${ARGV6}")
  endif()
  string(REPLACE "," ";" headers_allowed "${may_include_headers}")
  string(REPLACE "," ";" allowed "${may_include}")
  string(REPLACE "," ";" qt_allowed "${qt_files}")
  string(REPLACE "," ";" forbidden "${may_not_include}")
  list(APPEND allowed ${layer})
  file(GLOB files ${source_dir}/${layer}/*.h ${source_dir}/${layer}/*.cpp)
  set(problems "")
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(line MATCHES "#[ \t]*include[ \t]*\"(([A-Za-z0-9_]+)/[^\"]*)\"")
        set(header "${CMAKE_MATCH_1}")
        if(NOT CMAKE_MATCH_2 IN_LIST allowed AND NOT header IN_LIST headers_allowed)
          string(STRIP "${line}" line)
          string(APPEND problems "\n  ${layer}/${name}: ${line}")
        elseif(header IN_LIST forbidden)
          string(STRIP "${line}" line)
          string(APPEND problems "\n  ${layer}/${name}: ${line} (kept from ${layer}/)")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>]*)>")
        if(NOT "*" IN_LIST qt_allowed AND NOT name IN_LIST qt_allowed)
          string(STRIP "${line}" line)
          string(APPEND problems "\n  ${layer}/${name}: ${line} (Qt)")
        endif()
      endif()
    endforeach()
  endforeach()
  if(problems)
    string(REPLACE ";" "/, " allowed_text "${may_include}")
    string(REPLACE "," "/, " allowed_text "${allowed_text}")
    if(allowed_text STREQUAL "")
      set(allowed_text "nothing")
    else()
      string(APPEND allowed_text "/")
    endif()
    set(forbidden_text "")
    if(forbidden)
      string(REPLACE ";" ", " forbidden_text "${forbidden}")
      set(forbidden_text ", but not ${forbidden_text}")
    endif()
    if(qt_files STREQUAL "*")
      set(qt_text "")
    elseif(qt_files STREQUAL "")
      set(qt_text ", and no Qt headers")
    else()
      set(qt_text "; Qt headers only in ${qt_files}")
    endif()
    set(${result_var}
        "an include points the wrong way in ${layer}/ (it may include ${allowed_text} and itself${forbidden_text}${qt_text}):${problems}"
        PARENT_SCOPE)
  else()
    set(${result_var} "" PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED LAYER)
  vudad_check_layer("${SOURCE_DIR}" "${LAYER}" "${MAY_INCLUDE}" "${QT_FILES}" problem
                    "${MAY_NOT_INCLUDE}")
  if(problem)
    message(FATAL_ERROR "Layer check: ${problem}")
  endif()
endif()
