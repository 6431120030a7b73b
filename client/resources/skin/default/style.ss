QWidget {
    background-color: #MainBack;
    color: #StaticText;
    selection-background-color: #Selection;
    selection-color: #ButtonText;
}

QToolTip {
    background-color: #Field;
    color: #StaticText;
    border: 1px solid #Border;
    padding: 4px;
}

QLabel {
    background: transparent;
}

QPushButton {
    background-color: #Accent;
    color: #ButtonText;
    border: none;
    border-radius: 4px;
    min-width: 72px;
    min-height: 26px;
    padding: 0px 12px;
}
QPushButton:hover {
    background-color: #HoverAccent;
}
QPushButton:pressed {
    background-color: #PressedAccent;
}
QPushButton:disabled {
    background-color: #Border;
    color: #Muted;
}

QLineEdit, QSpinBox, QComboBox, QTextEdit, QPlainTextEdit, QDateTimeEdit {
    background-color: #Field;
    color: #StaticText;
    border: 1px solid #Border;
    border-radius: 3px;
    min-height: 24px;
    padding: 0px 6px;
}
QLineEdit:focus, QSpinBox:focus, QComboBox:focus, QTextEdit:focus {
    border-color: #Accent;
}
QLineEdit:disabled, QSpinBox:disabled, QComboBox:disabled, QTextEdit:disabled, QPlainTextEdit:disabled,
QDateTimeEdit:disabled {
    background-color: #Border;
    color: #Muted;
}
QComboBox::drop-down {
    border: none;
    width: 20px;
}
QComboBox::down-arrow {
    image: url(@skinpath/icon/arrow_down.png);
}

QSpinBox, QDoubleSpinBox, QDateTimeEdit {
    padding-right: 20px;
}
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    subcontrol-origin: border;
    width: 18px;
    border: none;
    border-left: 1px solid #Border;
}
QAbstractSpinBox::up-button {
    subcontrol-position: top right;
}
QAbstractSpinBox::down-button {
    subcontrol-position: bottom right;
}
QAbstractSpinBox::up-arrow {
    image: url(@skinpath/icon/arrow_up.png);
    width: 10px;
    height: 10px;
}
QAbstractSpinBox::down-arrow {
    image: url(@skinpath/icon/arrow_down.png);
    width: 10px;
    height: 10px;
}
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover {
    background-color: #Border;
}

QSlider::groove:horizontal {
    background: #Field;
    border: 1px solid #Border;
    border-radius: 3px;
    height: 6px;
}
QSlider::sub-page:horizontal {
    background: #Accent;
    border-radius: 3px;
}
QSlider::handle:horizontal {
    background: #StaticText;
    border: 1px solid #Border;
    border-radius: 7px;
    width: 14px;
    margin: -5px 0px;
}
QSlider::handle:horizontal:disabled, QSlider::sub-page:horizontal:disabled {
    background: #Muted;
}

QCheckBox::indicator, QAbstractItemView::indicator, QGroupBox::indicator {
    width: 16px;
    height: 16px;
}
QCheckBox::indicator:checked, QAbstractItemView::indicator:checked, QGroupBox::indicator:checked {
    image: url(@skinpath/icon/checkbox_checked.png);
}
QCheckBox::indicator:unchecked, QAbstractItemView::indicator:unchecked, QGroupBox::indicator:unchecked {
    image: url(@skinpath/icon/checkbox_unchecked.png);
}
QCheckBox::indicator:indeterminate, QAbstractItemView::indicator:indeterminate {
    image: url(@skinpath/icon/checkbox_partial.png);
}
QCheckBox::indicator:unchecked:disabled, QAbstractItemView::indicator:unchecked:disabled {
    image: url(@skinpath/icon/checkbox_unchecked_disabled.png);
}
QCheckBox::indicator:checked:disabled, QAbstractItemView::indicator:checked:disabled {
    image: url(@skinpath/icon/checkbox_checked_disabled.png);
}
QRadioButton::indicator {
    width: 16px;
    height: 16px;
}
QRadioButton::indicator:checked {
    image: url(@skinpath/icon/radio_checked.png);
}
QRadioButton::indicator:unchecked {
    image: url(@skinpath/icon/radio_unchecked.png);
}

QTableView, QTreeView, QListView {
    background-color: #Field;
    alternate-background-color: #TitleBackEnd;
    border: 1px solid #Border;
    gridline-color: #Border;
}
QHeaderView::section {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #TitleBackBegin, stop:1 #TitleBackEnd);
    color: #TitleTextColor;
    border: none;
    border-right: 1px solid #Border;
    border-bottom: 1px solid #Border;
    padding: 4px 6px;
}

QScrollBar#VerticalScrollBar:vertical, QScrollBar:vertical {
    background: #Field;
    width: 10px;
    margin: 0px;
}
QScrollBar#HorizontalScrollBar:horizontal, QScrollBar:horizontal {
    background: #Field;
    height: 10px;
    margin: 0px;
}
QScrollBar::handle {
    background: #Border;
    border-radius: 4px;
    min-height: 24px;
    min-width: 24px;
}
QScrollBar::handle:hover {
    background: #Muted;
}
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0px;
    height: 0px;
}

QProgressBar {
    background-color: #Field;
    border: 1px solid #Border;
    border-radius: 4px;
    color: #StaticText;
    text-align: center;
}
QProgressBar::chunk {
    background-color: #Accent;
    border-radius: 3px;
}

QFrame#CMessageBox {
    background: transparent;
}
QFrame#CMessageBox QLabel#qt_msgbox_label {
    color: #StaticText;
    font-size: 11pt;
    min-height: 48px;
}
QFrame#CMessageBox QFrame[frameShape="4"] {
    color: #Border;
}
QPushButton#PushButtonMessage {
    min-width: 80px;
}

QLabel#PageDisabledForwordPic {
    background: transparent;
}

QToolButton#DeviceTreeTitleButton, QToolButton#DrawerBoxItem {
    color: #StaticText;
    font-weight: bold;
}
QFrame#CDrawerBox {
    background-color: #MainBack;
}

QWidget#ItemOperationWidget {
    background: transparent;
}
QWidget#ItemOperationWidget QToolButton {
    background: transparent;
    border: none;
    padding: 2px;
}
QWidget#ItemOperationWidget QToolButton:hover {
    background-color: #Selection;
    border-radius: 3px;
}

QFrame#MainTabBar {
    background: transparent;
}
QToolButton#MainTapButton {
    background: transparent;
    color: #StaticText;
    border: none;
    border-bottom: 3px solid transparent;
    padding: 4px 0px 0px 0px;
    font-size: 9pt;
}
QToolButton#MainTapButton:hover {
    background-color: rgba(255, 255, 255, 18);
}
QToolButton#MainTapButton:checked {
    background-color: rgba(47, 128, 237, 40);
    border-bottom: 3px solid #Accent;
    color: #ButtonText;
}
QToolButton#TabCloseButton, QToolButton#BtnHidenTabs, QToolButton#BtnSkin, QToolButton#BtnUpdate,
QToolButton#SysMin, QToolButton#SysMax, QToolButton#SysClose {
    background: transparent;
    border: none;
}
QToolButton#SysMin:hover, QToolButton#SysMax:hover, QToolButton#BtnSkin:hover {
    background-color: rgba(255, 255, 255, 30);
    border-radius: 3px;
}
QToolButton#BtnAbout {
    background: transparent;
    color: #StaticText;
    border: none;
    padding: 2px 6px;
}
QToolButton#BtnAbout:hover {
    color: #ButtonText;
    text-decoration: underline;
}
QGroupBox#ButtonPanelGroup {
    border: 1px solid #Border;
    border-radius: 6px;
    margin-top: 22px;
    font-weight: bold;
    color: #StaticText;
}
QGroupBox#ButtonPanelGroup::title {
    subcontrol-origin: margin;
    left: 12px;
    padding: 0px 6px;
}
QLabel#ButtonPannelTip {
    color: #Muted;
    padding-left: 12px;
}
QLabel#Licence {
    color: #Muted;
}
QToolButton#CommonToolButton, QToolButton#NormalFunctionToolButton {
    background-color: #Accent;
    color: #ButtonText;
    border: none;
    border-radius: 4px;
    padding: 4px 14px;
}
QToolButton#CommonToolButton:hover, QToolButton#NormalFunctionToolButton:hover {
    background-color: #HoverAccent;
}
QToolButton#CommonToolButton:pressed, QToolButton#NormalFunctionToolButton:pressed {
    background-color: #PressedAccent;
}
QWidget#DesktopInfoTipWidget {
    background-color: #TitleBackBegin;
}
QDialog#CWaitingWidget, QDialog#CWizardDlg, QDialog#LoginDlg {
    background-color: #BoxDialogBack;
}
QDialog#CWaitingWidget, QDialog#CWizardDlg {
    border: 1px solid #Accent;
    border-radius: 6px;
}
QRadioButton, QCheckBox {
    background: transparent;
}
QFrame#MainTabBar QWidget {
    background: transparent;
}
QFrame#PtzButtons, QToolButton#PtzButtons {
    border: 0px;
    background: transparent;
    border-image: url(@skinpath/image/ptz_btn_normal.png);
}
QToolButton#PtzButtons:hover, QToolButton#PtzButtons:pressed, QToolButton#PtzButtons:checked {
    border-image: url(@skinpath/image/ptz_btn_over.png);
}
QToolButton#PtzButtons:disabled {
    border-image: url(@skinpath/image/ptz_btn_normal.png);
}
QDialog#PtzCtrlPanel, QFrame#ColorControlWidget, QDialog#BoxDialog_CPointTourDialog,
QDialog#BoxDialog_CAddViewProjectDlg, QDialog#BoxDialog_CCaptureDlg {
    background-color: #BoxDialogBack;
}
QDialog#PtzCtrlPanel, QFrame#ColorControlWidget {
    border: 1px solid #Accent;
}
QDialog#PtzCtrlPanel CCommandButton {
    background-color: #Field;
    border: 1px solid #Border;
}
QDialog#PtzCtrlPanel CCommandButton:pressed {
    background-color: #PressedAccent;
}
QToolButton#VToolBtn, QToolButton#ToggleButton {
    background: transparent;
    border: none;
    border-radius: 3px;
}
QToolButton#VToolBtn:hover, QToolButton#ToggleButton:hover {
    background-color: #Selection;
}
QGroupBox#VToolBtnPanelGroup {
    border: 1px solid #Border;
    border-radius: 4px;
    margin: 0px;
    padding: 0px;
}
QToolButton#ColorToolButton {
    background-color: #Accent;
    color: #ButtonText;
    border: none;
    border-radius: 3px;
}
QToolButton#ColorToolButton:hover {
    background-color: #HoverAccent;
}
QToolButton#EnableToolButton {
    background-color: #Accent;
    color: #ButtonText;
    border: none;
    border-radius: 4px;
}
QToolButton#EnableToolButton:hover {
    background-color: #HoverAccent;
}
QToolButton#EnableToolButton:disabled, QToolButton#CommonToolButton:disabled,
QToolButton#NormalFunctionToolButton:disabled {
    background-color: #Border;
    color: #Muted;
}
QTabWidget::pane {
    border: 1px solid #Border;
    top: -1px;
}
QTabBar::tab {
    background-color: #Field;
    color: #Muted;
    border: 1px solid #Border;
    padding: 6px 24px;
    min-width: 80px;
}
QTabWidget#TabSearchRecord QTabBar::tab {
    min-width: 0px;
    padding: 6px 16px;
}
QTabBar::tab:selected {
    background-color: #MainBack;
    color: #StaticText;
    border-bottom-color: #MainBack;
}
QToolButton#AddUserButton, QToolButton#AddTourNodeButton {
    background: transparent;
    border: none;
    border-image: url(@skinpath/buttons/add_slot.png);
}
QToolButton#AddUserButton:hover, QToolButton#AddTourNodeButton:hover {
    border-image: url(@skinpath/buttons/add_slot_over.png);
}
QToolButton#TourNodeWnd {
    background: transparent;
    border: 1px solid #Border;
}
QToolButton#TourNodeWnd:hover {
    border: 2px solid #Accent;
}
QWidget#UserCard {
    background-color: #TitleBackBegin;
    border: 1px solid #Border;
    border-radius: 8px;
}
QToolButton#UserButton, QToolButton#ButtonUserTag, QToolButton#EditDeviceButton {
    background: transparent;
    border: none;
}
QToolButton#UserButton:hover:enabled {
    background-color: #Selection;
    border-radius: 40px;
}
QToolButton#EditDeviceButton:hover:enabled {
    background-color: #Selection;
    border-radius: 3px;
}
