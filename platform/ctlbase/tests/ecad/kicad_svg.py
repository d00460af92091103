# Plotting a board's layers to SVG with the design tool's own Python module
# (Debian's kicad), as the picture tests compare them: at scale 1, on the
# board's own axes, without drill marks or the sheet's frame.
import pcbnew


def plot_layers(board, folder, names):
    """Plots each named layer into FOLDER; returns (name, SVG path) of those
    the board has."""
    ctl = pcbnew.PLOT_CONTROLLER(board)
    opts = ctl.GetPlotOptions()
    opts.SetOutputDirectory(folder)
    opts.SetPlotFrameRef(False)
    opts.SetMirror(False)
    opts.SetUseAuxOrigin(False)
    opts.SetAutoScale(False)
    opts.SetScale(1)
    opts.SetDrillMarksType(pcbnew.PCB_PLOT_PARAMS.NO_DRILL_SHAPE)
    plotted = []
    for name in names:
        layer = board.GetLayerID(name)
        if layer < 0 or not board.IsLayerEnabled(layer):
            continue
        ctl.SetLayer(layer)
        ctl.OpenPlotfile(name.replace('.', '_'), pcbnew.PLOT_FORMAT_SVG, name)
        ctl.PlotLayer()
        plotted.append((name, ctl.GetPlotFileName()))
    ctl.ClosePlot()
    return plotted
