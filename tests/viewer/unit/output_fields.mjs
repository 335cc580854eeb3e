// An output's fields as the reader hands them to the page, for the unit tests: an HDR10 display
// with sRGB's primaries and D65, 0.05 to 600 nits, changed by `fields`.

export const srgb_points = [['0.640', '0.330'], ['0.300', '0.600'], ['0.150', '0.060'], ['0.313', '0.329']];
export const bt2020_points = [['0.708', '0.292'], ['0.170', '0.797'], ['0.131', '0.046'], ['0.313', '0.329']];

export function output_fields(index, name, fields = {}) {
    return {
        index, name, width: 3840, height: 2160, left: 0, top: 0, attached: true,
        bits_per_color: 10, color_space: 12, color_space_name: 'DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020',
        chromaticities: srgb_points, luminances: ['0.05', '600', '400'], desktop_mode: 24, desktop_mode_name: 'DXGI_FORMAT_R10G10B10A2_UNORM',
        ...fields,
    };
}
