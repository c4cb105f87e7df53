[ "dwm.exe", "explorer.exe", "TabletDriver", "TabletServer" ]
