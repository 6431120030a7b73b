# The default skin and the kit's pictures, installed beside the program so it runs from the build tree.
# The pictures are drawn at build time by SkinPainter; skin.xml and style.ss are copied as they are.
set(KORVI_SKIN_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/resources/skin/default)
set(KORVI_SKIN_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/skin/default)
set(KORVI_KIT_IMAGES ${CMAKE_CURRENT_BINARY_DIR}/kitimages)

add_executable(SkinPainter resources/SkinPainter.cpp resources/LivePictures.cpp resources/MapPictures.cpp
    resources/TreePictures.cpp resources/PlaybackPictures.cpp resources/RecordPlanPictures.cpp
    resources/FacePictures.cpp resources/UserTourPictures.cpp resources/ConfigPanelPictures.cpp
    resources/DecoderPictures.cpp resources/VideoWindowPictures.cpp)
target_link_libraries(SkinPainter PRIVATE Qt6::Gui)
set_target_properties(SkinPainter PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

set(KORVI_SKIN_PICTURES
    ${KORVI_SKIN_DIR}/icons/korvi.png ${KORVI_SKIN_DIR}/icons/korvi-128.png
    ${KORVI_SKIN_DIR}/icons/korvi-256.png ${KORVI_SKIN_DIR}/icons/Group.png
    ${KORVI_SKIN_DIR}/buttons/skin.png ${KORVI_SKIN_DIR}/buttons/sys_cls.png
    ${KORVI_SKIN_DIR}/logos/logo.png
    ${KORVI_SKIN_DIR}/icon/checkbox_checked.png ${KORVI_SKIN_DIR}/icon/checkbox_unchecked.png
    ${KORVI_SKIN_DIR}/icon/checkbox_partial.png ${KORVI_SKIN_DIR}/icon/checkbox_unchecked_disabled.png
    ${KORVI_SKIN_DIR}/icon/checkbox_checked_disabled.png
    ${KORVI_SKIN_DIR}/icon/radio_checked.png ${KORVI_SKIN_DIR}/icon/radio_unchecked.png
    ${KORVI_SKIN_DIR}/icon/arrow_down.png ${KORVI_SKIN_DIR}/icon/arrow_up.png
    ${KORVI_SKIN_DIR}/image/loading_124_124.gif
    ${KORVI_SKIN_DIR}/buttons/Home.png ${KORVI_SKIN_DIR}/buttons/sys_max.png
    ${KORVI_SKIN_DIR}/logos/logo_top_main.png ${KORVI_SKIN_DIR}/logos/logo_top_login.png
    ${KORVI_SKIN_DIR}/image/alarmtip.gif
    ${KORVI_SKIN_DIR}/buttons/split64.png ${KORVI_SKIN_DIR}/buttons/StartTour.png
    ${KORVI_SKIN_DIR}/image/ptz_btn_normal.png ${KORVI_SKIN_DIR}/icons/PanelRightArrow.png
    ${KORVI_SKIN_DIR}/icons/map.png ${KORVI_SKIN_DIR}/buttons/tab_close.png
    ${KORVI_SKIN_DIR}/icons/DVR_Connected.png ${KORVI_SKIN_DIR}/icons/modifyip.png
    ${KORVI_SKIN_DIR}/buttons/PlayNormal.png ${KORVI_SKIN_DIR}/icons/TimeDownload16.png
    ${KORVI_SKIN_DIR}/icons/Status_On.png ${KORVI_SKIN_DIR}/buttons/RecordPlan.png
    ${KORVI_SKIN_DIR}/image/Loading.png ${KORVI_SKIN_DIR}/buttons/user_admin.png
    ${KORVI_SKIN_DIR}/icon/AddTourPlan.png ${KORVI_SKIN_DIR}/icons/Ferrow/VR_Tool_Normal.png
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/face/1111.png)
set(KORVI_MAP_IMAGES)
foreach(name map map_camera map_Alarm up down left right larger smaller groove block topleft bottomright)
    list(APPEND KORVI_MAP_IMAGES ${KORVI_KIT_IMAGES}/emap/${name}.png)
endforeach()
# The video windows' pictures, each at 1x and 2x.
set(KORVI_VIDEO_IMAGES)
foreach(name record unrecord snapshot snapshot2 audio unaudio ptz ptz2 color color2 close stop
        ptzcenter ptzup ptzdown ptzleft ptzright ptzleftup ptzleftdown ptzrightup ptzrightdown
        "button1 normal" "button1 press" "button2 normal" "button2 press" "button3 normal" "button3 press"
        "button4 normal" "button4 press" "button5 normal" "button5 press" "button6 normal" "button6 press")
    list(APPEND KORVI_VIDEO_IMAGES "${KORVI_KIT_IMAGES}/${name}.png" "${KORVI_KIT_IMAGES}/${name}@2x.png")
endforeach()
add_custom_command(OUTPUT ${KORVI_SKIN_PICTURES} ${KORVI_KIT_IMAGES}/cleartext.png ${KORVI_MAP_IMAGES}
    ${KORVI_KIT_IMAGES}/arrow_left.png ${KORVI_KIT_IMAGES}/empty.png ${KORVI_VIDEO_IMAGES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
        $<TARGET_FILE:SkinPainter> ${KORVI_SKIN_DIR} ${KORVI_KIT_IMAGES} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/face
    DEPENDS SkinPainter
    COMMENT "Drawing the default skin's pictures")

set(KORVI_SKIN_TEXTS)
foreach(name skin.xml style.ss)
    add_custom_command(OUTPUT ${KORVI_SKIN_DIR}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${KORVI_SKIN_SOURCE}/${name} ${KORVI_SKIN_DIR}/${name}
        DEPENDS ${KORVI_SKIN_SOURCE}/${name})
    list(APPEND KORVI_SKIN_TEXTS ${KORVI_SKIN_DIR}/${name})
endforeach()

add_custom_target(korvi_skin ALL DEPENDS ${KORVI_SKIN_PICTURES} ${KORVI_SKIN_TEXTS})
add_dependencies(korvi_client korvi_skin)

# The alarm sounds, made at build time; a language without sounds of its own uses these.
set(KORVI_SOUND_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/sound/English)
add_executable(AlarmTones resources/AlarmTones.cpp)
set_target_properties(AlarmTones PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set(KORVI_SOUNDS)
foreach(name motion cover lost outAlarm)
    list(APPEND KORVI_SOUNDS ${KORVI_SOUND_DIR}/${name}.wav)
endforeach()
add_custom_command(OUTPUT ${KORVI_SOUNDS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVI_SOUND_DIR}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:AlarmTones> ${KORVI_SOUND_DIR}
    DEPENDS AlarmTones
    COMMENT "Making the alarm sounds")
add_custom_target(korvi_sounds ALL DEPENDS ${KORVI_SOUNDS})
add_dependencies(korvi_client korvi_sounds)

qt_add_resources(korvi_client korvi_kit_images PREFIX /Resources/images BASE ${KORVI_KIT_IMAGES}
    FILES ${KORVI_KIT_IMAGES}/cleartext.png ${KORVI_KIT_IMAGES}/empty.png)
qt_add_resources(korvi_client korvi_map_images PREFIX /images BASE ${KORVI_KIT_IMAGES}/emap
    FILES ${KORVI_MAP_IMAGES})
qt_add_resources(korvi_client korvi_video_images PREFIX /resources/images BASE ${KORVI_KIT_IMAGES}
    FILES ${KORVI_KIT_IMAGES}/arrow_left.png ${KORVI_VIDEO_IMAGES})
