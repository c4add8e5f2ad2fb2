# The page's shell: web/shell.html with the page's icon and the summary of
# the editor's keys put in.
# usage: cmake -Dweb_icon=ICON -Dtemplate=SHELL -Dsummary=HTML -Dout=OUT -P shell.cmake
file(READ ${summary} key_summary)
configure_file(${template} ${out} @ONLY)
